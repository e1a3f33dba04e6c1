#!/usr/bin/python3
"""velmoran-read on the group's inbox: the corpus tools/make_mail_corpus.sh
had mutt and s-nail mail (applications attached under one shared name, two in
one mail, under a name holding terminal controls, as the body, pasted by a web
mail as format=flowed, Latin-1 and UTF-8, 8bit, quoted-printable and base64)
read back from the mbox and the Maildir: every application once, every value
as the writer stored it, the notes, the sender, date and Message-ID as
Python's email package reads them; repeats and --latest; the workbook read by
openpyxl and the default CSV by the csv module; folders of mixed files.

Usage: check_mail.py VELMORAN_READ CORPUS_DIR
"""
import csv
import datetime
import email.utils
import io
import json
import mailbox
import os
import re
import shutil
import subprocess
import sys
import tempfile

import openpyxl

READER, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
ANSWER_KEYS = ["nickname", "country", "languages", "email", "heard_of_us", "apply_as",
               "active_for", "output_per_month", "favourite_program", "best_at"]
VALUE_KEYS = ANSWER_KEYS + ["free_text", "address"]
# The workbook's columns, by the JSON key each holds: the questions as the
# application file asks them, the answers first, the traces after them.
SHEET_HEADERS = {
    "nickname": "What is your nickname ?",
    "country": "In which country do you live ?",
    "languages": "What languages do you speak ?",
    "email": "What is your e-mail address ?",
    "heard_of_us": "Where did you first hear about us ?",
    "apply_as": "You wanna apply as..",
    "active_for": "How long have you done arts / music / whatever ?",
    "output_per_month": "How many art did you produce per month ?!",
    "favourite_program": "Your favorite drawing or sound program.",
    "best_at": "You are best at ?",
    "free_text": "You wanna add something ?",
    "address": "Sent to",
    "repeats": "Repeats",
    "from": "From",
    "date": "Date (UTC)",
    "subject": "Subject",
    "message_id": "Message-ID",
    "source": "Source",
    "attachments": "Attachments",
    "path": "File",
}
SENDERS = {"anna.app": "anna@example.org", "bjorn.app": "bjorn@example.dk",
           "hostile.app": "bjorn@example.dk", "chloe.app": "chloe@example.fr",
           "dave-first.app": "dave@example.com", "dave-again.app": "dave@example.com",
           "eve.app": "eve@example.de"}
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def read(*args, cwd=None):
    done = subprocess.run([READER, *args], capture_output=True, timeout=120, cwd=cwd)
    return done.returncode, done.stdout, done.stderr.decode("utf-8")


def no_terminal_controls(text, allowed="\n"):
    """No C0 but `allowed`, no DEL, no C1, no line separator, no bidi override."""
    controls = [chr(c) for c in list(range(0x20)) + list(range(0x7F, 0xA0)) +
                [0x2028, 0x2029, 0x202E] if chr(c) not in allowed]
    return not any(c in text for c in controls)


with open(os.path.join(CORPUS, "expected.json"), encoding="utf-8") as f:
    expected = {e["file"]: e for e in json.load(f)}


def cell_text(value):
    """A cell's text as a spreadsheet shows it: openpyxl leaves the _xHHHH_
    escapes of the file's XML as they are."""
    if not isinstance(value, str):
        return "" if value is None else value
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), value)


def which(record):
    """The corpus application a record holds, by every value."""
    found = [name for name, e in expected.items()
             if all(record[k] == e[k] for k in VALUE_KEYS)]
    return found[0] if len(found) == 1 else None


def messages_of(source_path):
    """The messages as Python's mailbox and email packages read them, in the
    reader's order, each with the name the reader gives it in `source`."""
    if os.path.isdir(source_path):
        box = mailbox.Maildir(source_path, factory=None, create=False)
        out = []
        for sub in ("cur", "new"):
            for name in sorted(os.listdir(os.path.join(source_path, sub))):
                if not name.startswith("."):
                    with open(os.path.join(source_path, sub, name), "rb") as f:
                        out.append((f"{os.path.basename(source_path)}/{sub}/{name}",
                                    email.message_from_binary_file(f)))
        return out
    return [(f"{os.path.basename(source_path)}, message {i + 1}", m)
            for i, m in enumerate(mailbox.mbox(source_path, create=False))]


for box in ("inbox.mbox", "Maildir"):
    status, out, err = read("--json", box, cwd=CORPUS)
    check(status == 0, f"{box}: exit {status}")
    check(no_terminal_controls(out.decode("utf-8")), f"{box}: a control character in --json")
    records = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    names = [which(r) for r in records]
    check(sorted(n for n in names if n) == sorted(expected),
          f"{box}: found {names}, not each of {sorted(expected)} once")
    messages = dict(messages_of(os.path.join(CORPUS, box)))
    for record, name in zip(records, names):
        if not name:
            continue
        # An mbox's path is the mailbox; a Maildir's the message's file.
        check(record["path"] == box or record["path"].startswith(box + "/") and
              record["source"].startswith(record["path"] + ", part "),
              f"{box} {name}: path {record['path']!r}")
        where = record["source"].split(", part ")[0]
        check(where in messages, f"{box} {name}: source {record['source']!r} names no message")
        message = messages.get(where)
        if message is None:
            continue
        check(record["from"] == SENDERS[name] ==
              email.utils.parseaddr(message["From"])[1], f"{box} {name}: from {record['from']!r}")
        check(record["message_id"] == message["Message-ID"].strip("<>"),
              f"{box} {name}: message_id {record['message_id']!r}")
        sent = email.utils.parsedate_to_datetime(message["Date"])
        check(record["date"] == sent.isoformat(), f"{box} {name}: date {record['date']!r}, "
                                                  f"not {sent.isoformat()}")
        subject = str(message["Subject"])
        check(record["subject"] == subject, f"{box} {name}: subject {record['subject']!r}")
    by_name = dict(zip(names, records))
    # Two in one mail, the second under a name made of terminal controls.
    check(by_name.get("bjorn.app", {}).get("message_id") ==
          by_name.get("hostile.app", {}).get("message_id"), f"{box}: bjorn and hostile apart")
    check(by_name.get("hostile.app", {}).get("source", "").endswith(
        "(evil\x1b]0;pwned\x07\x1b[31m\u00c2\x9bx.app)"), f"{box}: the hostile name is "
                                                   f"{by_name.get('hostile.app', {}).get('source')!r}")
    check(by_name.get("eve.app", {}).get("source", "").endswith("(Smith, John.app)"),
          f"{box}: eve's attachment name")
    # Repeats: Dave's second application names his first.
    check(by_name.get("dave-again.app", {}).get("repeats") ==
          by_name.get("dave-first.app", {}).get("source") != "", f"{box}: dave's repeat unmarked")
    check(sum(1 for r in records if r["repeats"]) == 1, f"{box}: repeats "
                                                         f"{[r['repeats'] for r in records]}")
    # Notes: one line for each changed part, naming it, and the mail without one.
    # The empty line before the next "From " is the mbox's, not the message's:
    # the mbox gives the notes the Maildir gives.
    notes = err.splitlines()
    check(no_terminal_controls(err), f"{box}: a control character on stderr: {err!r}")
    for pattern in (r"format=flowed: lines joined; line ends are LF; trailing spaces were cut",
                    # mutt's charset label, said once for both applications it is on
                    r"^labelled charset=utf-8, but its bytes are not: read as they are "
                    r"\(2 applications\): [^;]*, part 2 \(velmoran\.app\); [^;]*, part 1$",
                    r"(1 message with no application in it: 6|0006\.corpus\.example: a message "
                    r"with no application in it)"):
        check(sum(1 for n in notes if re.search(pattern, n)) == 1,
              f"{box}: no single note matches {pattern!r}:\n{err}")
    check(len(notes) == 3, f"{box}: {len(notes)} notes:\n{err}")
    print(f"ok: {box}: {len(records)} applications, each once, with sender, date, subject and "
          f"Message-ID as Python's email package reads them; {len(notes)} notes")

    # --latest keeps Dave's second only.
    status, out, err = read("--json", "--latest", box, cwd=CORPUS)
    kept = [which(json.loads(line)) for line in out.decode("utf-8").splitlines()]
    check(status == 0 and sorted(kept) == sorted(set(expected) - {"dave-first.app"}),
          f"{box} --latest keeps {kept}")
    print(f"ok: {box} --latest keeps the newest of each applicant")

# Plain output: the mail's head in each block, every control escaped.
status, out, err = read("inbox.mbox", cwd=CORPUS)
text = out.decode("utf-8")
check(no_terminal_controls(text), "plain: a control character reaches the terminal")
check("(evil\\x1B]0;pwned\\x07\\x1B[31m\u00c2\\xC2\\x9Bx.app)" in text, "plain: the hostile name not "
                                                                "shown escaped")
check(text.count("\nFrom    ") == 7 and text.count("\nMessage-ID  ") == 7,
      "plain: not every block has the mail's head")
print("ok: plain output shows each mail's head, controls escaped")

with tempfile.TemporaryDirectory() as scratch:
    # --- The workbook, read by openpyxl: the questions as headers, the
    # answers first, every applicant cell text and exact, nothing a formula,
    # a filter on the header, rows as high as their free text, the date a
    # date cell, a repeat naming its row. ---
    book = os.path.join(scratch, "apps.xlsx")
    status, out, err = read("--xlsx", book, os.path.join(CORPUS, "inbox.mbox"))
    check(status == 0 and out == b"", f"--xlsx: exit {status}, stdout {out[:80]!r}")
    sheet = openpyxl.load_workbook(book).active
    rows = list(sheet.iter_rows())
    header = [c.value for c in rows[0]]
    check(header == list(SHEET_HEADERS.values()), f"--xlsx header {header}")
    keys = list(SHEET_HEADERS)
    check(sheet.freeze_panes == "A2", f"--xlsx: frozen at {sheet.freeze_panes}")
    last = openpyxl.utils.get_column_letter(len(header))
    check(sheet.auto_filter.ref == f"A1:{last}{len(rows)}",
          f"--xlsx: the filter is on {sheet.auto_filter.ref}, not A1:{last}{len(rows)}")
    free = keys.index("free_text")
    date = keys.index("date")
    check(sheet.column_dimensions[openpyxl.utils.get_column_letter(free + 1)].width >= 40,
          "--xlsx: the free text's column is narrow")
    bad = [(c.coordinate, c.data_type, c.value) for row in rows for c in row
           if c.value is not None and c.data_type != "s" and c.column != date + 1]
    check(not bad, f"--xlsx: cells not text: {bad[:5]}")
    found = 0
    by_name = {}
    for number, row in enumerate(rows[1:], start=2):
        record = dict(zip(keys, (cell_text(c.value) for c in row)))
        record["free_text"] = record["free_text"].split("\n") if record["free_text"] else []
        name = which(record)
        found += name is not None
        by_name[name] = (number, row, record)
        check(row[free].alignment.wrap_text, "--xlsx: free text not wrapped")
        lines = max(1, len(record["free_text"]))
        height = sheet.row_dimensions[number].height
        check((height or 15) >= 15 * lines,
              f"--xlsx {name}: row {number} is {height} points for {lines} lines of free text")
        check(isinstance(row[date].value, datetime.datetime) and row[date].is_date,
              f"--xlsx {name}: the date cell is {row[date].value!r}")
    check(found == len(expected), f"--xlsx: {found} rows read back as written")
    check(any(len(e["free_text"]) > 1 for e in expected.values()),
          "--xlsx: no free text of several lines: the row heights are untried")
    status, out, err = read("--json", os.path.join(CORPUS, "inbox.mbox"))
    for line in out.decode("utf-8").splitlines():
        record = json.loads(line)
        name = which(record)
        if name not in by_name:
            continue
        number, row, cells = by_name[name]
        sent = datetime.datetime.fromisoformat(record["date"])
        check(row[date].value == sent.astimezone(datetime.timezone.utc).replace(tzinfo=None),
              f"--xlsx {name}: date {row[date].value}, not {record['date']} in UTC")
        for key in ("from", "subject", "message_id", "source", "path"):
            check(cells[key] == record[key], f"--xlsx {name}: {key} {cells[key]!r}")
    first = by_name.get("dave-first.app", (0,))[0]
    check(by_name.get("dave-again.app", (0, 0, {}))[2].get("repeats") ==
          f"repeats row {first} (Dave)", "--xlsx: the repeat is "
          f"{by_name.get('dave-again.app', (0, 0, {}))[2].get('repeats')!r}, not row {first}")
    hostile = expected["hostile.app"]
    cells = [[c.value for c in row] for row in rows]
    check(any(row[0:10] == [hostile[k] for k in ANSWER_KEYS] for row in cells),
          "--xlsx: the hostile answers are not there exactly as typed")
    print(f"ok: --xlsx read by openpyxl: {len(rows) - 1} rows, the questions as headers, "
          "every cell text, =1+1, =HYPERLINK(...), 0123, 1/2, TRUE as typed, header frozen, "
          "filtered, free text wrapped in rows as high as its lines, dates as date cells, "
          "the repeat naming its row")

    # --- The default CSV: a ' before what a spreadsheet takes for a formula. ---
    status, out, err = read("--csv", os.path.join(CORPUS, "inbox.mbox"))
    check(out.startswith(b"\xef\xbb\xbfpath,"), f"--csv: no byte order mark: {out[:10]!r}")
    rows = list(csv.DictReader(io.StringIO(out.decode("utf-8-sig"), newline="")))
    row = [r for r in rows if r["email"] == "hostile@example.net"][0]
    check(row["nickname"] == "'=1+1" and row["languages"].startswith("'=HYPERLINK(") and
          row["heard_of_us"] == "0123" and row["free_text"].startswith("'+49"),
          f"--csv: hostile row {row}")
    check(no_terminal_controls(out.decode("utf-8"), "\r\n"), "--csv: a control character")
    status, out, err = read("--csv-exact", os.path.join(CORPUS, "inbox.mbox"))
    check(out.startswith(b"path,"), f"--csv-exact: starts {out[:10]!r}")
    rows = list(csv.DictReader(io.StringIO(out.decode("utf-8"), newline="")))
    row = [r for r in rows if r["email"] == "hostile@example.net"][0]
    check(row["nickname"] == "=1+1" and row["free_text"].startswith("+49"),
          f"--csv-exact: hostile row {row}")
    print("ok: --csv starts with a byte order mark and guards formulas with a leading ', "
          "--csv-exact has neither and keeps the values")

    # --- A folder as a mail program's save leaves it: the same name saved
    # again and again (velmoran.app.1 ...), a message, other files. ---
    folder = os.path.join(scratch, "saved")
    os.mkdir(folder)
    box = mailbox.mbox(os.path.join(CORPUS, "inbox.mbox"), create=False)
    for i, message in enumerate(box):
        with open(os.path.join(folder, f"mail{i}.eml"), "wb") as f:
            f.write(message.as_bytes(unixfrom=False))
    shutil.copy(os.path.join(CORPUS, "Maildir", "new", "0005.corpus.example"),
                os.path.join(folder, "velmoran.app.1"))
    for name, data in (("notes.txt", b"call Anna\n"), ("photo.jpg", b"\xff\xd8\xff\xe0"),
                       (".hidden", b"x")):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    status, out, err = read("--json", folder)
    records = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    check(status == 0 and len(records) == len(expected) + 1,
          f"folder: exit {status}, {len(records)} records, stderr {err}")
    check(f"{folder}: neither application files nor messages, not read: notes.txt, photo.jpg"
          in err.splitlines(), f"folder: the other files are not named once:\n{err}")
    print("ok: a folder of saved mail: every message read, the other files named, dot-files not")

    # --- Nothing read at all: exit 1. ---
    empty = os.path.join(scratch, "empty")
    os.mkdir(empty)
    with open(os.path.join(empty, "readme.txt"), "w") as f:
        f.write("nothing\n")
    status, out, err = read(empty)
    check(status == 1 and "no application found" in err, f"no application: exit {status}, {err!r}")
    print("ok: a folder with no application exits 1")

if failures:
    print(f"{len(failures)} checks failed", file=sys.stderr)
    sys.exit(1)
