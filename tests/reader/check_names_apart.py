#!/usr/bin/python3
"""Two files, one whose name spells the text \\xFF and one whose name holds
the byte 0xFF, are told apart in every output: the block, JSON, both CSVs,
the workbook and the note on stderr that names files passed over.

Usage: check_names_apart.py VELMORAN_READ CORPUS_DIR
"""
import csv
import email
import io
import json
import os
import subprocess
import sys
import tempfile

import openpyxl

READER, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def read(*args):
    done = subprocess.run([READER, *args], capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


with open(os.path.join(CORPUS, "Maildir", "new", "0005.corpus.example"), "rb") as f:
    app = next(p.get_payload(decode=True) for p in email.message_from_binary_file(f).walk()
               if p.get_filename())

with tempfile.TemporaryDirectory() as scratch:
    folder = os.fsencode(scratch)
    spelled, held = folder + b"/a\\xFF.app", folder + b"/a\xff.app"
    for name in (spelled, held):
        with open(name, "wb") as f:
            f.write(app)
    for name in (b"n\\xFF.txt", b"n\xff.txt"):
        with open(folder + b"/" + name, "wb") as f:
            f.write(b"not an application\n")

    status, out, err = read("--json", spelled, held)
    paths = [json.loads(line)["path"] for line in out.decode("utf-8").splitlines()]
    check(status == 0 and len(paths) == 2 and paths[0] != paths[1], f"--json: paths {paths}")
    for option in ("--csv", "--csv-exact"):
        status, out, err = read(option, spelled, held)
        rows = list(csv.DictReader(io.StringIO(out.decode("utf-8-sig"), newline="")))
        check(len(rows) == 2 and rows[0]["path"] != rows[1]["path"],
              f"{option}: paths {[r['path'] for r in rows]}")
    status, out, err = read(spelled, held)
    heads = [line for line in out.decode("utf-8").splitlines() if line.startswith("==> ")]
    check(len(heads) == 2 and heads[0] != heads[1], f"block: {heads}")
    book = os.path.join(scratch, "apps.xlsx")
    status, out, err = read("--xlsx", book, spelled, held)
    sheet = openpyxl.load_workbook(book).active
    files = [row[-1].value for row in sheet.iter_rows(min_row=2)]
    check(len(files) == 2 and files[0] != files[1], f"--xlsx: files {files}")
    status, out, err = read(folder)
    note = [line for line in err.decode("utf-8").splitlines() if "neither" in line]
    check(len(note) == 1 and "n\\x5CxFF.txt" in note[0] and "n\\xFF.txt" in note[0],
          f"the passed-over files: {note}")
    print(f"ok: a name spelling \\xFF and one holding the byte apart: JSON {paths}, the block "
          f"{heads}, the note {note}")

# --- An RFC 2231 file name with %00: escaped, not cut at the NUL. ---
with tempfile.TemporaryDirectory() as scratch:
    import base64
    mail = os.path.join(scratch, "nul.eml")
    with open(mail, "wb") as f:
        f.write(b"From: ann@example.org\nTo: apply@velmoran.example\nSubject: nul\n"
                b"Date: Mon, 14 Dec 2026 21:33:41 +0000\nMessage-ID: <nul@example.org>\n"
                b"MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=B\n\n--B\n"
                b"Content-Type: text/plain\n\nhi\n--B\nContent-Type: application/octet-stream\n"
                b"Content-Disposition: attachment; filename*=utf-8''evil%00.exe%20velmoran.app\n"
                b"Content-Transfer-Encoding: base64\n\n" + base64.encodebytes(app) + b"--B--\n")
    status, out, err = read("--json", mail)
    source = json.loads(out)["source"] if status == 0 else ""
    check(source.endswith("(evil\x00.exe velmoran.app)"), f"%00: --json source {source!r}")
    status, out, err = read(mail)
    check(b"(evil\\x00.exe velmoran.app)" in out and b"\0" not in out,
          f"%00: the block {out[-200:]!r}")
    print("ok: a file name's %00 is kept and shown escaped, not cut")

if failures:
    print(f"{len(failures)} checks failed", file=sys.stderr)
    sys.exit(1)
