#!/usr/bin/python3
"""velmoran-read on hostile mail, made on the fly in a scratch folder: a
message nested 1,000 multiparts deep, one of 10,000 parts, one with a 60 MB
base64 line, broken boundaries, encoded words and file names holding ESC,
BEL and C1 controls, a part of 100 MB, and an mbox of 1 GiB. Each comes
between good messages in one mbox: it gives a clear line or is read, nothing
hangs (a timeout), memory stays bounded (an address-space limit, and the
peak the big part leaves), no other message is lost.
A failing run keeps its scratch folder and prints where it is.

Usage: check_hostile_mail.py VELMORAN_READ WRITE_SAMPLE_APPS
"""
import base64
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

READER, WRITER = os.path.abspath(sys.argv[1]), sys.argv[2]
ADDRESS_SPACE = 1 << 30  # 1 GiB: far less than the 1 GiB mailbox, or all of a hostile message
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))


def read(*args, timeout=120):
    try:
        done = subprocess.run([READER, *args], capture_output=True, timeout=timeout,
                              preexec_fn=limited)
    except subprocess.TimeoutExpired:
        check(False, f"{args}: no answer within {timeout} s")
        return -1, b"", ""
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def peak_of_read(*args, timeout=120):
    """Runs the reader on files, not pipes, and waits for it itself, to have
    its own peak resident memory (KiB) from wait4."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        child = subprocess.Popen([READER, *args], stdout=out, stderr=err, preexec_fn=limited)
        deadline = time.monotonic() + timeout
        while True:
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                child.kill()
                os.wait4(child.pid, 0)
                check(False, f"{args}: no answer within {timeout} s")
                return -1, b"", "", 0
            time.sleep(0.05)
        child.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return (child.returncode, out.read(), err.read().decode("utf-8", "replace"),
                usage.ru_maxrss)


def controls_in(text):
    return [c for c in text if (ord(c) < 0x20 and c != "\n") or 0x7F <= ord(c) <= 0x9F]


scratch = tempfile.mkdtemp(prefix="hostile-mail-")
subprocess.run([WRITER, scratch, "1", "1"], check=True)
with open(os.path.join(scratch, "application-00001.app"), "rb") as f:
    app = f.read()
encoded = base64.encodebytes(app)


def message(number, content_type, body, subject=None, extra=b""):
    head = (f"From: applicant{number}@example.org\nTo: apply@velmoran.example\n"
            f"Subject: {subject or f'message {number}'}\nMessage-ID: <{number}@hostile.example>\n"
            f"Date: Mon, 14 Dec 2026 10:{number % 60:02d}:00 +0000\nMIME-Version: 1.0\n"
            f"Content-Type: {content_type}\n").encode() + extra
    return b"From sender@example.org Mon Dec 14 10:00:00 2026\n" + head + b"\n" + body + b"\n"


def attached(name=b'filename="velmoran.app"'):
    return (b"Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n"
            b"Content-Disposition: attachment; " + name + b"\n\n" + encoded)


def good(number):
    return message(number, 'multipart/mixed; boundary="g"',
                   b"--g\nContent-Type: text/plain\n\nHello\n--g\n" + attached() + b"--g--\n")


def deep(number, depth):
    """The attachment inside `depth` multiparts, each the only part of the one above."""
    inner = attached()
    for level in range(depth):
        inner = (f'Content-Type: multipart/mixed; boundary="b{level}"\n\n--b{level}\n'.encode() +
                 inner + f"\n--b{level}--\n".encode())
    head, body = inner.split(b"\n\n", 1)
    content_type = head.decode().split(": ", 1)[1]
    return message(number, content_type, body)


def many_parts(number, count):
    parts = b"".join(b"--m\nContent-Type: text/plain\n\npart %d\n" % i for i in range(count))
    return message(number, 'multipart/mixed; boundary="m"', parts + b"--m\n" + attached() +
                   b"--m--\n")


def long_line(number, size):
    line = base64.b64encode(os.urandom(size * 3 // 4))
    return message(number, 'multipart/mixed; boundary="l"',
                   b"--l\nContent-Type: application/octet-stream\n"
                   b"Content-Transfer-Encoding: base64\n\n" + line + b"\n--l--\n")


def broken(number):
    # The boundary declared is not the one used, and the last part never closes.
    return message(number, 'multipart/mixed; boundary="declared"',
                   b"--used\nContent-Type: text/plain\n\nHello\n--used\n" + attached())


def unclosed(number):
    return message(number, 'multipart/mixed; boundary="u"', b"--u\n" + attached())


def controls(number):
    subject = "=?utf-8?q?Hi_=1B]0;pwned=07_=1B[2J_=C2=9B31m?="
    name = b"filename*=utf-8''evil%1B%5D0%3Bx%07%1B%5B31m%C2%9B.app"
    return message(number, 'multipart/mixed; boundary="c"',
                   b"--c\n" + attached(name) + b"--c--\n", subject=subject)


cases = [("nested 1,000 deep", lambda n: deep(n, 1000)),
         ("10,000 parts", lambda n: many_parts(n, 10000)),
         ("a 60 MB base64 line", lambda n: long_line(n, 60_000_000)),
         ("a boundary declared, another used", broken),
         ("a multipart never closed", unclosed),
         ("controls in the subject and the file name", controls)]
box = os.path.join(scratch, "hostile.mbox")
with open(box, "wb") as f:
    f.write(good(1))
    for i, (_, make) in enumerate(cases):
        f.write(make(2 * i + 2))
        f.write(good(2 * i + 3))

status, out, err = read("--json", box)
records = [json.loads(line) for line in out.decode("utf-8").splitlines()]
ids = [r["message_id"] for r in records]
goods = [f"{2 * i + 1}@hostile.example" for i in range(len(cases) + 1)]
check(all(g in ids for g in goods), f"good messages lost among the hostile ones: read {ids}")
check(status == 0, f"hostile mbox: exit {status}, stderr {err}")
check(not controls_in(err), f"controls on stderr: {err!r}")
lines = err.splitlines()
check(any("message 2: parts nested more than 64 deep were not searched" in l for l in lines),
      f"the deep message gives no line:\n{err}")
check("4@hostile.example" in ids, "the application after 10,000 parts not found")
check("12@hostile.example" in ids, "the application under controls not found")
shown = [r for r in records if r["message_id"] == "12@hostile.example"]
check(shown and shown[0]["subject"] == "Hi \x1b]0;pwned\x07 \x1b[2J \x9b31m",
      f"the subject does not read back exactly: {shown and shown[0]['subject']!r}")
check(b"\x1b" not in out and b"\xc2\x9b" not in out, "--json holds a raw control")
status, out, err = read(box)
text = out.decode("utf-8")
check(not controls_in(text), f"plain output holds controls: {controls_in(text)[:5]}")
check("Hi \\x1B]0;pwned\\x07 \\x1B[2J \\xC2\\x9B31m" in text, "plain: the subject not escaped")
check("(evil\\x1B]0;x\\x07\\x1B[31m\\xC2\\x9B.app)" in text, "plain: the file name not escaped")
print(f"ok: {len(cases)} hostile messages among {len(goods)} good ones: every good one read, "
      "clear lines, controls escaped, under a 1 GiB address-space limit")

# A part of 100 MB as sent, before the application in the same mail: the
# part is named and never decoded (decoding it would hold some 75 MB), the
# application after it is read.
big_part = os.path.join(scratch, "big-part.mbox")
with open(big_part, "wb") as f:
    f.write(good(1))
    f.write(message(2, 'multipart/mixed; boundary="b"',
                    b"--b\nContent-Type: application/octet-stream\n"
                    b"Content-Transfer-Encoding: base64\n\n" +
                    base64.encodebytes(os.urandom(75_000_000)) + b"--b\n" + attached() +
                    b"--b--\n"))
    f.write(good(3))
status, out, err, peak = peak_of_read("--json", big_part)
ids = [json.loads(line)["message_id"] for line in out.decode("utf-8").splitlines()]
check(status == 0 and ids == ["1@hostile.example", "2@hostile.example", "3@hostile.example"],
      f"100 MB part: exit {status}, read {ids}, stderr {err[:300]}")
check("message 2: part 1 larger than the 64 MiB an application may be, not searched" in err,
      f"the big part gives no line: {err[:300]}")
check(0 < peak < 48 * 1024, f"reading past a 100 MB part took {peak // 1024} MiB at its peak")
os.remove(big_part)
print(f"ok: a part of 100 MB named and passed by, {peak // 1024} MiB at the peak")

# An mbox of 1 GiB: one message at a time, the application at its end found.
big = os.path.join(scratch, "big.mbox")
filler = b"\n".join([b"x" * 999] * 1000) + b"\n"  # a 1 MB body
with open(big, "wb") as f:
    f.write(good(1))
    for number in range(2, 1100):
        f.write(message(number, "text/plain", filler))
    f.write(good(1100))
check(os.path.getsize(big) >= 1 << 30, "the big mbox is smaller than 1 GiB")
status, out, err = read("--json", big, timeout=280)
ids = [json.loads(line)["message_id"] for line in out.decode("utf-8").splitlines()]
check(status == 0 and ids == ["1@hostile.example", "1100@hostile.example"],
      f"1 GiB mbox: exit {status}, read {ids}, stderr {err[:300]}")
os.remove(big)
print("ok: an mbox of 1 GiB read message by message under a 1 GiB address-space limit")

if failures:
    print(f"{len(failures)} checks failed; the scratch folder is kept: {scratch}", file=sys.stderr)
    sys.exit(1)
shutil.rmtree(scratch)
