#!/usr/bin/python3
"""velmoran-read on the stores mail programs keep: the corpus's mail (sent by
mutt and s-nail) laid out as each program lays it out, one small store per
case, named for it. Each store is read with every application found once,
exact, and its `source` naming the message that holds it (checked by the
Message-ID that message was given). The cases that used to lose mail without
a word (a body line "From " in an mbox whose writer does not escape it,
messages one after another without separators) are among them.

Usage: check_stores.py VELMORAN_READ CORPUS_DIR
"""
import email
import email.policy
import html
import json
import os
import re
import subprocess
import sys
import tempfile

READER, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
VALUE_KEYS = ["nickname", "country", "languages", "email", "heard_of_us", "apply_as",
              "active_for", "output_per_month", "favourite_program", "best_at",
              "free_text", "address"]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


with open(os.path.join(CORPUS, "expected.json"), encoding="utf-8") as f:
    expected = {e["file"]: e for e in json.load(f)}


def which(record):
    found = [name for name, e in expected.items() if all(record[k] == e[k] for k in VALUE_KEYS)]
    return found[0] if len(found) == 1 else None


def corpus_messages():
    """The corpus's seven messages in the order they were sent, as bytes."""
    folder = os.path.join(CORPUS, "Maildir")
    names = [(name, os.path.join(folder, sub, name)) for sub in ("cur", "new")
             for name in os.listdir(os.path.join(folder, sub)) if not name.startswith(".")]
    out = []
    for _, path in sorted(names):
        with open(path, "rb") as f:
            out.append(f.read())
    return out


MESSAGES = corpus_messages()
ID = [re.search(rb"^Message-ID: <([^>]*)>", m, re.M | re.I).group(1).decode() for m in MESSAGES]
SENT = "Mon Dec 14 21:33:41 2026"


def split_head(message):
    head, _, body = message.partition(b"\n\n")
    return head + b"\n", body


def with_preamble(message, text):
    """The message with `text` as the first lines of its body."""
    head, body = split_head(message)
    return head + b"\n" + text + body


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def mbox(messages, separator=b"From apply@velmoran.example " + SENT.encode(), escape=False,
         content_length=False, extra_head=b""):
    out = b""
    for message in messages:
        head, body = split_head(message)
        if escape:
            body = re.sub(rb"^(>*From )", rb">\1", body, flags=re.M)
        if content_length:
            extra = b"Content-Length: %d\n" % len(body)
        else:
            extra = b""
        out += separator + b"\n" + extra_head + head + extra + b"\n" + body + b"\n"
    return out


def maildir(root, messages, numbers):
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    wheres = {}
    for i in numbers:
        name = f"{1000 + i}.M{i}P1.corpus:2,S"
        write(os.path.join(root, "cur", name), messages[i])
        wheres[os.path.join(root, "cur", name)] = i
    return wheres


def delivered(message, i):
    """As fetchmail hands it on: a trace of its delivery on top."""
    return (b"Return-Path: <sender%d@example.org>\nReceived: from mail.example.org by localhost "
            b"with IMAP (fetchmail-6.4.37); Mon, 14 Dec 2026 21:40:0%d +0000 (UTC)\n" % (i, i) +
            message)


def quoted_printable(data):
    """Every byte that is not printable ASCII as =XX, CR too: "=0D" before each
    line's break, as a client encodes a file with CR LF line ends."""
    out, line = [], b""
    for byte in data:
        if byte == 0x0A:
            out.append(line)
            line = b""
            continue
        piece = bytes([byte]) if 33 <= byte <= 126 and byte != 0x3D else b"=%02X" % byte
        if len(line) + len(piece) > 75:
            out.append(line + b"=")
            line = b""
        line += piece
    out.append(line)
    return b"\n".join(out)


def anna():
    """Anna's application file, as her mail carries it."""
    part = [p for p in email.message_from_bytes(MESSAGES[0], policy=email.policy.compat32).walk()
            if p.get_filename() == "velmoran.app"][0]
    return part.get_payload(decode=True)


def lone(kind_head, body, message_id):
    return (b"From: Anna <anna@example.org>\nTo: apply@velmoran.example\nSubject: Application\n"
            b"Date: Mon, 14 Dec 2026 21:33:41 +0000\nMessage-ID: <" + message_id.encode() +
            b">\nMIME-Version: 1.0\n" + kind_head + b"\n" + body)


def case_stores(scratch):
    """Each case: (name, argument, {where: message index}, stderr must match)."""
    cases = []
    everything = list(range(len(MESSAGES)))

    # Thunderbird's own store: "From - " lines, its status fields, a body
    # line "From ..." as written (unescaped), one of them looking like a
    # separator but followed by no header field.
    body_from = [with_preamble(m, b"From the party at Revision we came.\n\n") if i == 1 else
                 with_preamble(m, b"From Turku " + SENT.encode() + b" by train\nand boat.\n\n")
                 if i == 4 else m for i, m in enumerate(MESSAGES)]
    write(os.path.join(scratch, "thunderbird-body-from"),
          mbox(body_from, separator=b"From - " + SENT.encode(),
               extra_head=b"X-Mozilla-Status: 0001\nX-Mozilla-Status2: 00000000\n"))
    cases.append(("thunderbird-body-from", {f"thunderbird-body-from, message {i + 1}": i
                                            for i in everything}, None))

    # mboxrd: body lines "From " escaped with ">", those already so with one more.
    escaped = [with_preamble(m, b"From the party.\n>From the bar.\n\n") for m in MESSAGES]
    write(os.path.join(scratch, "mboxrd"), mbox(escaped, escape=True))
    cases.append(("mboxrd", {f"mboxrd, message {i + 1}": i for i in everything}, None))

    # mboxcl2: Content-Length, and a body line that is a separator with a
    # header field after it, left as it is.
    inner = [with_preamble(m, b"From apply@velmoran.example " + SENT.encode() +
                           b"\nSubject: not a message of its own\n\n") for m in MESSAGES]
    write(os.path.join(scratch, "mboxcl2-content-length"), mbox(inner, content_length=True))
    cases.append(("mboxcl2-content-length",
                  {f"mboxcl2-content-length, message {i + 1}": i for i in everything}, None))

    # An mbox stored with CR LF line ends.
    write(os.path.join(scratch, "crlf.mbox"), mbox(MESSAGES).replace(b"\n", b"\r\n"))
    cases.append(("crlf.mbox", {f"crlf.mbox, message {i + 1}": i for i in everything}, None))

    # MMDF, as mutt writes it with mbox_type=MMDF.
    write(os.path.join(scratch, "mmdf"),
          b"".join(b"\x01\x01\x01\x01\n" + m + b"\x01\x01\x01\x01\n" for m in MESSAGES))
    cases.append(("mmdf", {f"mmdf, message {i + 1}": i for i in everything}, None))

    # fetchmail + procmail -m: messages one after another, no separator lines,
    # with an empty line between some and none between others.
    joined = b""
    for i, m in enumerate(MESSAGES):
        joined += delivered(m, i) + (b"\n" if i % 2 else b"")
    write(os.path.join(scratch, "procmail-joined"), joined)
    cases.append(("procmail-joined", {f"procmail-joined, message {i + 1}": i for i in everything},
                  rf"^procmail-joined: {len(MESSAGES)} messages one after another without "
                  rf"separator lines; read as {len(MESSAGES)} messages$"))

    # A Maildir++ tree given at its root (dovecot, mbsync, Evolution): INBOX
    # and its dot folders, with the files the server keeps beside them.
    tree = os.path.join(scratch, "maildir++")
    wheres = maildir(tree, MESSAGES, [0, 1])
    wheres.update(maildir(os.path.join(tree, ".Applications"), MESSAGES, [2, 3, 4]))
    wheres.update(maildir(os.path.join(tree, ".Applications.2026"), MESSAGES, [5, 6]))
    os.symlink(".", os.path.join(tree, ".Loop"))  # a link back to the root: read once
    for name in ("dovecot-uidlist", "subscriptions", ".Applications/maildirfolder",
                 ".Applications/dovecot-uidlist", ".Applications.2026/maildirfolder"):
        write(os.path.join(tree, name), b"3 V1 N1\n")
    cases.append(("maildir++", {os.path.relpath(k, scratch): v for k, v in wheres.items()},
                  None))

    # The same tree without INBOX (mbsync with only the folder).
    bare = os.path.join(scratch, "maildir++-no-inbox")
    wheres = maildir(os.path.join(bare, ".Applications"), MESSAGES, everything)
    cases.append(("maildir++-no-inbox", {os.path.relpath(k, scratch): v
                                         for k, v in wheres.items()}, None))

    # KMail: a folder's subfolders in ".NAME.directory".
    kmail = os.path.join(scratch, "kmail")
    wheres = maildir(os.path.join(kmail, "inbox"), MESSAGES, [0, 1, 2])
    wheres.update(maildir(os.path.join(kmail, ".inbox.directory", "Applications"), MESSAGES,
                          [3, 4]))
    wheres.update(maildir(os.path.join(kmail, ".inbox.directory", ".Applications.directory",
                                       "Old"), MESSAGES, [5, 6]))
    cases.append(("kmail", {os.path.relpath(k, scratch): v for k, v in wheres.items()}, None))

    # MH (nmh, Claws Mail, Sylpheed): numbered files, read in number order.
    mh = os.path.join(scratch, "mh")
    numbers = [1, 2, 3, 10, 11, 12, 20]
    for number, m in zip(numbers, MESSAGES):
        write(os.path.join(mh, str(number)), m)
    write(os.path.join(mh, ".mh_sequences"), b"unseen: 10-12\n")
    cases.append(("mh", {f"mh/{n}": i for i, n in enumerate(numbers)}, None))

    # Apple Mail: one .emlx per message, its length first, a property list after.
    emlx = os.path.join(scratch, "emlx")
    for i, m in enumerate(MESSAGES):
        write(os.path.join(emlx, f"{100 + i}.emlx"), b"%-10d\n" % len(m) + m +
              b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
              b"<key>flags</key>\n<integer>8590195713</integer>\n</dict>\n</plist>\n")
    cases.append(("emlx", {f"emlx/{100 + i}.emlx": i for i in everything}, None))
    return cases


def records_of(argument, cwd):
    done = subprocess.run([READER, "--json", argument], capture_output=True, timeout=120, cwd=cwd)
    lines = done.stdout.decode("utf-8").splitlines()
    return done.returncode, [json.loads(line) for line in lines], done.stderr.decode("utf-8")


with tempfile.TemporaryDirectory() as scratch:
    for name, wheres, note in case_stores(scratch):
        failed = len(failures)
        status, records, err = records_of(name, scratch)
        names = [which(r) for r in records]
        check(status == 0, f"{name}: exit {status}:\n{err}")
        check(sorted(n for n in names if n) == sorted(expected) and None not in names,
              f"{name}: found {names}, not each of {sorted(expected)} once:\n{err}")
        for record, found in zip(records, names):
            where = record["source"].split(", part ")[0]
            check(where in wheres and record["message_id"] == ID[wheres[where]],
                  f"{name}: {found} has source {record['source']!r}")
        check(not re.search(r"expected|not a message|not read", err),
              f"{name}: stderr says something was not read:\n{err}")
        if note:
            check(any(re.search(note, line) for line in err.splitlines()),
                  f"{name}: no line matches {note!r}:\n{err}")
        if len(failures) == failed:
            print(f"ok: {name}: {len(records)} applications, each once, each source its message")

    # MH in number order: 10 after 3, not after 1.
    status, records, err = records_of("mh", scratch)
    order = [int(r["source"].split(",")[0].split("/")[1]) for r in records]
    check(order == sorted(order), f"mh: read in the order {order}")
    print("ok: mh: read in the order of the messages' numbers")

    # A quoted-printable application with "=0D" at its line ends, the mail
    # stored with CR LF (as IMAP gives it, as Thunderbird keeps it) and with
    # LF: both read exactly, with the same notes.
    app = anna()
    check(b"\r\n" in app, "anna's application has no CR LF to encode")
    qp = lone(b'Content-Type: multipart/mixed; boundary="b1"\n',
              b"--b1\nContent-Type: text/plain\n\nMy application.\n--b1\n"
              b"Content-Type: application/octet-stream\nContent-Transfer-Encoding: "
              b"quoted-printable\nContent-Disposition: attachment; filename=velmoran.app\n\n" +
              quoted_printable(app) + b"\n--b1--\n", ID[0])
    outcomes = {}
    for stored, data in (("lf", qp), ("crlf", qp.replace(b"\n", b"\r\n"))):
        write(os.path.join(scratch, f"qp-{stored}.eml"), data)
        status, records, err = records_of(f"qp-{stored}.eml", scratch)
        check(status == 0 and [which(r) for r in records] == ["anna.app"],
              f"qp-{stored}.eml: exit {status}, {[which(r) for r in records]}:\n{err}")
        outcomes[stored] = err.replace(f"qp-{stored}.eml", "qp.eml")
    check(outcomes.get("lf") == outcomes.get("crlf"),
          f"the notes differ with CR LF: {outcomes}")
    print("ok: a quoted-printable application stored with CR LF reads as with LF")

    # Web mail's paste: the text part and an HTML rendering of it side by side.
    text = app.decode("cp1252")
    alternative = lone(b'Content-Type: multipart/alternative; boundary="a1"\n',
                       b"--a1\nContent-Type: text/plain; charset=utf-8\n"
                       b"Content-Transfer-Encoding: 8bit\n\n" + text.encode("utf-8") +
                       b"\n--a1\nContent-Type: text/html; charset=utf-8\n"
                       b"Content-Transfer-Encoding: 8bit\n\n<html><body><pre>" +
                       html.escape(text).encode("utf-8") + b"</pre></body></html>\n--a1--\n", ID[0])
    write(os.path.join(scratch, "html-alternative.eml"), alternative)
    status, records, err = records_of("html-alternative.eml", scratch)
    check(status == 0 and [which(r) for r in records] == ["anna.app"] and
          records[0]["source"].startswith("html-alternative.eml, part 1"),
          f"html-alternative.eml: exit {status}, {[r['source'] for r in records]}:\n{err}")
    check("expected" not in err, f"html-alternative.eml: the HTML part read as one:\n{err}")
    print("ok: an HTML alternative beside the text that holds the application is passed by")

if failures:
    print(f"{len(failures)} checks failed", file=sys.stderr)
    sys.exit(1)
