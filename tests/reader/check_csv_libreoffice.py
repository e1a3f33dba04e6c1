#!/usr/bin/python3
"""The default --csv as LibreOffice Calc opens it: the mail corpus's CSV
converted headless (UTF-8, comma, double quotes: the README's choices) to a
workbook and read by openpyxl. No cell is a formula or a link, and the
hostile answers are text: a ' before what was typed. The same conversion of
--csv-exact must give formulas: it shows the conversion evaluates them.
LibreOffice runs with a HOME and a profile of its own in the scratch
folder, bounded in time.

Usage: check_csv_libreoffice.py VELMORAN_READ CORPUS_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl

READER, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SOFFICE = shutil.which("soffice")
if not SOFFICE:
    print("skipped: LibreOffice (libreoffice-calc-nogui) is not installed")
    sys.exit(77)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def converted(scratch, option):
    """The corpus as `option` writes it, opened and saved as .xlsx by LibreOffice."""
    name = option.strip("-")
    csv_path = os.path.join(scratch, name + ".csv")
    with open(csv_path, "wb") as f:
        subprocess.run([READER, option, os.path.join(CORPUS, "inbox.mbox")], stdout=f,
                       stderr=subprocess.DEVNULL, timeout=60, check=True)
    env = dict(os.environ, HOME=scratch)
    try:
        subprocess.run([SOFFICE, f"-env:UserInstallation=file://{scratch}/profile", "--headless",
                        "--infilter=CSV:44,34,76,1", "--convert-to", "xlsx", "--outdir", scratch,
                        csv_path], env=env, capture_output=True, timeout=180, check=True)
    except subprocess.TimeoutExpired:
        check(False, "LibreOffice did not convert within 180 s")
        return None
    return openpyxl.load_workbook(os.path.join(scratch, name + ".xlsx")).active


with open(os.path.join(CORPUS, "expected.json"), encoding="utf-8") as f:
    hostile = [e for e in json.load(f) if e["file"] == "hostile.app"][0]

scratch = tempfile.mkdtemp(prefix="csv-libreoffice-")
sheet = converted(scratch, "--csv")
if sheet is not None:
    rows = list(sheet.iter_rows())
    header = [c.value for c in rows[0]]
    cells = [c for row in rows for c in row]
    formulas = [(c.coordinate, c.value) for c in cells if c.data_type == "f"]
    links = [(c.coordinate, c.hyperlink.target) for c in cells if c.hyperlink]
    check(not formulas, f"--csv: LibreOffice made formulas: {formulas}")
    check(not links, f"--csv: LibreOffice made links: {links}")
    row = [r for r in rows if r[header.index("email")].value == hostile["email"]]
    check(len(row) == 1, "--csv: the hostile applicant's row is missing")
    if row:
        got = {h: c for h, c in zip(header, row[0])}
        for key in ("nickname", "country", "languages"):
            check(got[key].data_type == "s" and got[key].value == "'" + hostile[key],
                  f"--csv: {key} is {got[key].value!r} ({got[key].data_type}), not text "
                  f"'{hostile[key]}")
        check(got["free_text"].value == "'" + "\n".join(hostile["free_text"]),
              f"--csv: free_text is {got['free_text'].value!r}")
    print(f"ok: LibreOffice opens the default --csv ({len(rows) - 1} rows) with no formula and "
          "no link; =1+1, =SUM(...), =HYPERLINK(...) are text after a '")

sheet = converted(scratch, "--csv-exact")
if sheet is not None:
    formulas = [c.value for row in sheet.iter_rows() for c in row if c.data_type == "f"]
    check(len(formulas) >= 3, f"--csv-exact: the control gave no formula ({formulas}): "
                              "the conversion does not show what it should")
    print(f"ok: the same conversion of --csv-exact gives {len(formulas)} formulas (the control)")

if failures:
    print(f"{len(failures)} checks failed; the scratch folder is kept: {scratch}", file=sys.stderr)
    sys.exit(1)
shutil.rmtree(scratch)
