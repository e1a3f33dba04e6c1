#!/usr/bin/python3
"""Every text a workbook's cell gets is held exactly: a mail whose Subject
holds U+FFFE and U+FFFF (which XML cannot hold) and text that reads like the
format's own escapes (_x000D_, _x005F_), and whose attachment's name holds
U+FFFF and _x0041_, written with --xlsx and read back by openpyxl (which
loads the workbook at all only when no such character is raw in its XML,
and shows the escapes as the file has them) and, with LIBREOFFICE as the
second argument, by LibreOffice headless (which shows the cells as a
spreadsheet does: each exactly as sent). LibreOffice runs with a HOME and a
profile of its own, bounded in time; exit 77 when it is not installed.

Usage: check_xlsx_cells.py VELMORAN_READ CORPUS_DIR [LIBREOFFICE]
"""
import csv
import email
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from email.message import EmailMessage
from email.policy import SMTP

import openpyxl

READER, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
LIBREOFFICE = len(sys.argv) > 3
SUBJECT = "a\ufffeb\uffffc _x000D_ d_x005F_e _x005f_x0041_ \\x41 \u2713"
NAME = "n\uffffa_x0041_.app"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def cell_text(value):
    """A cell's text as a spreadsheet shows it: openpyxl leaves the _xHHHH_
    escapes of the file's XML as they are."""
    if not isinstance(value, str):
        return value
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), value)


def hostile_mail(path):
    with open(os.path.join(CORPUS, "Maildir", "new", "0005.corpus.example"), "rb") as f:
        corpus = email.message_from_binary_file(f)
    app = next(p.get_payload(decode=True) for p in corpus.walk() if p.get_filename())
    message = EmailMessage(policy=SMTP)
    message["From"] = "ann@example.org"
    message["To"] = "apply@velmoran.example"
    message["Subject"] = SUBJECT
    message["Date"] = "Mon, 14 Dec 2026 21:33:41 +0100"
    message["Message-ID"] = "<cells@example.org>"
    message.set_content("see attached")
    message.add_attachment(app, maintype="application", subtype="octet-stream", filename=NAME)
    with open(path, "wb") as f:
        f.write(message.as_bytes())


if LIBREOFFICE and not shutil.which("soffice"):
    print("skipped: LibreOffice (libreoffice-calc-nogui) is not installed")
    sys.exit(77)

scratch = tempfile.mkdtemp(prefix="xlsx-cells-")
mail = os.path.join(scratch, "cells.eml")
hostile_mail(mail)
done = subprocess.run([READER, "--json", mail], capture_output=True, timeout=60)
record = json.loads(done.stdout)
check(record["subject"] == SUBJECT and record["source"].endswith(f"({NAME})"),
      f"--json: the mail reads {record['subject']!r}, {record['source']!r}: the case is untried")
book = os.path.join(scratch, "cells.xlsx")
done = subprocess.run([READER, "--xlsx", book, mail], capture_output=True, timeout=60)
check(done.returncode == 0, f"--xlsx: exit {done.returncode}, {done.stderr!r}")

if not LIBREOFFICE:
    try:
        sheet = openpyxl.load_workbook(book).active
    except Exception as error:  # what openpyxl raises for XML it cannot parse varies
        check(False, f"openpyxl cannot load the workbook: {error!r}")
        sheet = None
    if sheet is not None:
        rows = [[c.value for c in row] for row in sheet.iter_rows()]
        got = dict(zip(rows[0], (cell_text(v) for v in rows[1])))
        check(got.get("Subject") == SUBJECT, f"openpyxl: Subject {got.get('Subject')!r}")
        check(got.get("Source") == record["source"], f"openpyxl: Source {got.get('Source')!r}")
        check(got.get("What is your nickname ?") == record["nickname"],
              f"openpyxl: the nickname {got.get('What is your nickname ?')!r}")
        print("ok: openpyxl loads the workbook; U+FFFE, U+FFFF, _x000D_ and _x005F_ in a "
              "Subject and a file name read back exactly")
else:
    env = dict(os.environ, HOME=scratch)
    try:
        subprocess.run(["soffice", f"-env:UserInstallation=file://{scratch}/profile",
                        "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
                        "--outdir", scratch, book], env=env, capture_output=True, timeout=180,
                       check=True)
        with open(os.path.join(scratch, "cells.csv"), encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
        got = dict(zip(rows[0], rows[1]))
        check(got.get("Subject") == SUBJECT, f"LibreOffice: Subject {got.get('Subject')!r}")
        check(got.get("Source") == record["source"],
              f"LibreOffice: Source {got.get('Source')!r}")
        for key, header in (("nickname", "What is your nickname ?"),
                            ("email", "What is your e-mail address ?")):
            check(got.get(header) == record[key], f"LibreOffice: {key} {got.get(header)!r}")
        check(got.get("Date (UTC)") == "2026-12-14 20:33:41",
              f"LibreOffice: the date shows {got.get('Date (UTC)')!r}")
        print("ok: LibreOffice reads U+FFFE, U+FFFF, _x000D_ and _x005F_ in a Subject and a file "
              "name back exactly, and the date in UTC")
        # The corpus's workbook as LibreOffice loads it, saved again by it:
        # the questions as headers, the filter, rows as high as their lines,
        # the date a date, the applicants' cells text.
        corpus_book = os.path.join(scratch, "corpus.xlsx")
        subprocess.run([READER, "--xlsx", corpus_book, os.path.join(CORPUS, "inbox.mbox")],
                       capture_output=True, timeout=60, check=True)
        resaved = os.path.join(scratch, "resaved")
        os.mkdir(resaved)
        subprocess.run(["soffice", f"-env:UserInstallation=file://{scratch}/profile",
                        "--headless", "--convert-to", "xlsx", "--outdir", resaved, corpus_book],
                       env=env, capture_output=True, timeout=180, check=True)
        ours = openpyxl.load_workbook(corpus_book).active
        theirs = openpyxl.load_workbook(os.path.join(resaved, "corpus.xlsx")).active
        header = [c.value for c in next(theirs.iter_rows(max_row=1))]
        check(header == [c.value for c in next(ours.iter_rows(max_row=1))] and
              header[0] == "What is your nickname ?", f"LibreOffice: headers {header}")
        check(theirs.auto_filter.ref is not None and
              theirs.auto_filter.ref == ours.auto_filter.ref,
              f"LibreOffice: the filter is on {theirs.auto_filter.ref}, not {ours.auto_filter.ref}")
        free = header.index("You wanna add something ?")
        date = header.index("Date (UTC)")
        tall = 0
        for number, row in enumerate(theirs.iter_rows(min_row=2), start=2):
            lines = len((row[free].value or "").split("\n"))
            height = theirs.row_dimensions[number].height or 15
            check(height >= 15 * lines - 1, f"LibreOffice: row {number} {height} pt, {lines} lines")
            tall += lines > 1
            check(row[date].is_date, f"LibreOffice: row {number}'s date is {row[date].value!r}")
            answers = [c for c in row[:free + 1] if c.value is not None]
            check(all(c.data_type == "s" for c in answers),
                  f"LibreOffice: row {number} has cells not text")
        check(tall > 0, "LibreOffice: no row of several lines: the heights are untried")
        print(f"ok: LibreOffice keeps the questions as headers, the filter "
              f"{theirs.auto_filter.ref}, {tall} rows as high as their lines, the dates as dates, "
              "the answers as text")
    except subprocess.TimeoutExpired:
        check(False, "LibreOffice did not convert within 180 s")

if failures:
    print(f"{len(failures)} checks failed; the scratch folder is kept: {scratch}", file=sys.stderr)
    sys.exit(1)
shutil.rmtree(scratch)
