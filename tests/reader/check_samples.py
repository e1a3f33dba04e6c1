#!/usr/bin/python3
"""velmoran-read on the samples an application asks for: a mail with the
application and a ZIP beside it lists the ZIP in `attachments` (JSON, CSV,
plain); a mail with only the ZIP is named with it; --save-attachments saves
them under the folder given, per mail, with hostile names made safe, nothing
written over, no link followed.

Usage: check_samples.py VELMORAN_READ CORPUS_DIR
"""
import csv
import email
import email.policy
import io
import json
import os
import stat
import subprocess
import sys
import tempfile
import zipfile
from email.message import EmailMessage

READER, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def read(*args, cwd):
    done = subprocess.run([READER, *args], capture_output=True, timeout=120, cwd=cwd)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def anna():
    with open(os.path.join(CORPUS, "Maildir", "cur", "0001.corpus.example:2,S"), "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.compat32)
    return [p for p in message.walk() if p.get_filename() == "velmoran.app"][0].get_payload(
        decode=True)


def samples_zip():
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        z.writestr("tune.xm", b"Extended Module: " + bytes(range(256)) * 8)
        z.writestr("picture.png", b"\x89PNG\r\n\x1a\n" + b"\0" * 300)
    return buffer.getvalue()


def mail(attachments, application=True, date="Mon, 14 Dec 2026 21:33:41 +0000"):
    message = EmailMessage()
    message["From"] = "Anna <anna@example.org>"
    message["To"] = "apply@velmoran.example"
    message["Subject"] = "Application"
    message["Date"] = date
    message["Message-ID"] = "<samples@example.org>"
    message.set_content("Hi, my application and my samples.\n")
    if application:
        message.add_attachment(anna(), maintype="application", subtype="octet-stream",
                               filename="velmoran.app")
    for name, data, kind in attachments:
        maintype, subtype = kind.split("/")
        message.add_attachment(data, maintype=maintype, subtype=subtype, filename=name)
    return message.as_bytes()


ZIP = samples_zip()
HOSTILE = ["../../escaped.zip", "a/b/c.zip", "\x1b[31mred\x07.zip", ".hidden", "-rf", "..",
           "samples.zip", "samples.zip", "\u202egpj.exe"]

with tempfile.TemporaryDirectory() as scratch:
    def put(name, data):
        with open(os.path.join(scratch, name), "wb") as f:
            f.write(data)

    put("with-zip.eml", mail([("samples.zip", ZIP, "application/zip")]))
    put("zip-alone.eml", mail([("samples.zip", ZIP, "application/zip")], application=False))
    put("hostile.eml", mail([(name, ZIP + bytes([i]), "application/zip")
                             for i, name in enumerate(HOSTILE)]))
    listed = {"name": "samples.zip", "size": len(ZIP), "type": "application/zip"}

    # --- The column: JSON objects, CSV one a line, the plain block. ---
    status, out, err = read("--json", "with-zip.eml", cwd=scratch)
    records = [json.loads(line) for line in out.splitlines()]
    check(status == 0 and len(records) == 1 and records[0]["attachments"] == [listed],
          f"with-zip.eml --json: exit {status}, {[r['attachments'] for r in records]}:\n{err}")
    check(list(records[0])[-1] == "attachments" if records else False,
          "attachments is not the last key")
    status, out, err = read("--csv-exact", "with-zip.eml", cwd=scratch)
    rows = list(csv.DictReader(io.StringIO(out, newline="")))
    check(status == 0 and rows and rows[0]["attachments"] ==
          f"samples.zip ({len(ZIP)} bytes, application/zip)" and
          out.splitlines()[0].endswith(",attachments"), f"--csv-exact: {rows}")
    status, out, err = read("with-zip.eml", cwd=scratch)
    check(any(line.startswith("Attachments ") and
              line.endswith(f" samples.zip ({len(ZIP)} bytes, application/zip)")
              for line in out.splitlines()), f"plain: no Attachments line:\n{out}")
    print("ok: the ZIP beside the application: in JSON, CSV and the plain block")

    # --- A mail with only the ZIP: named with it. ---
    status, out, err = read("--json", "zip-alone.eml", cwd=scratch)
    check(f"zip-alone.eml: no application in it, only an attachment: samples.zip "
          f"({len(ZIP)} bytes, application/zip)" in err.splitlines(),
          f"zip-alone.eml: not named with its ZIP:\n{err}")
    check(status == 1 and "no application found" in err, f"zip-alone.eml: exit {status}")
    print("ok: a mail with only the ZIP is named with it")

    # --- --save-attachments: per mail, names made safe, nothing over, no link. ---
    saved = os.path.join(scratch, "saved")
    os.mkdir(saved)
    os.mkdir(os.path.join(saved, "Anna 2026-12-14"))  # an earlier run's
    outside = os.path.join(scratch, "outside")
    os.mkdir(outside)
    status, out, err = read("--json", "--save-attachments", saved, "with-zip.eml",
                            "zip-alone.eml", "hostile.eml", cwd=scratch)
    check(status == 0, f"--save-attachments: exit {status}:\n{err}")
    folders = sorted(os.listdir(saved))
    check(folders == ["Anna 2026-12-14", "Anna 2026-12-14 (2)", "Anna 2026-12-14 (3)",
                      "anna@example.org 2026-12-14"], f"folders {folders}")
    check(os.listdir(os.path.join(saved, "Anna 2026-12-14")) == [],
          "the earlier run's folder was written in")
    with open(os.path.join(saved, "Anna 2026-12-14 (2)", "samples.zip"), "rb") as f:
        check(f.read() == ZIP, "the saved ZIP is not the one sent")
    with open(os.path.join(saved, "anna@example.org 2026-12-14", "samples.zip"), "rb") as f:
        check(f.read() == ZIP, "the lone ZIP is not saved")
    hostile = os.path.join(saved, "Anna 2026-12-14 (3)")
    names = sorted(os.listdir(hostile))
    check(len(names) == len(HOSTILE), f"hostile: {len(names)} of {len(HOSTILE)} saved: {names}")
    for name in names:
        check(not name.startswith((".", "-")) and "/" not in name and
              not any(ord(c) < 0x20 or 0x7F <= ord(c) < 0xA0 or 0x202A <= ord(c) <= 0x202E
                      for c in name), f"hostile: unsafe name {name!r}")
        mode = os.lstat(os.path.join(hostile, name)).st_mode
        check(stat.S_ISREG(mode) and stat.S_IMODE(mode) == 0o600, f"{name!r}: mode {oct(mode)}")
    check("samples.zip" in names and "samples (2).zip" in names, f"the same name twice: {names}")
    contents = set()
    for name in names:
        with open(os.path.join(hostile, name), "rb") as f:
            contents.add(f.read())
    check(contents == {ZIP + bytes([i]) for i in range(len(HOSTILE))},
          "hostile: not every attachment saved as sent")
    check(stat.S_IMODE(os.lstat(hostile).st_mode) == 0o700, "a mail's folder is not 0700")
    check(not os.path.exists(os.path.join(scratch, "escaped.zip")) and
          not os.path.exists(os.path.join(os.path.dirname(scratch), "escaped.zip")),
          "a name climbed out of the folder")
    check(sum(1 for line in err.splitlines() if " saved in " in line) == 3,
          f"not one line per mail saved:\n{err}")
    print(f"ok: --save-attachments: a folder per mail, {len(names)} hostile names made safe, "
          "nothing written over, 0700/0600")

    # DIR as a symbolic link: not followed.
    link = os.path.join(scratch, "link")
    os.symlink(outside, link)
    status, out, err = read("--save-attachments", link, "with-zip.eml", cwd=scratch)
    check(status == 2 and os.listdir(outside) == [] and len(err.splitlines()) == 1,
          f"a linked DIR: exit {status}, {os.listdir(outside)}:\n{err}")
    print("ok: a DIR that is a symbolic link is refused, nothing written")

if failures:
    print(f"{len(failures)} checks failed", file=sys.stderr)
    sys.exit(1)
