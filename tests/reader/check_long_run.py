#!/usr/bin/python3
"""A long run of velmoran-read: a mailbox of some 220 MB made from the mail
corpus. On a terminal (a pty as stderr) it shows one progress line,
rewritten in place; with --quiet, or with stderr not a terminal, none.
--latest's peak memory (from wait4) near that of a plain run. A 25 MB
Subject under a 1 GiB limit, and a 25 MB Content-Description of an
attachment; a part that does not fit under 256 MiB named,
the messages after it read. SIGINT or
SIGTERM in the middle: exit 130, a line saying how far it got,
every JSON line on stdout whole, an earlier workbook as it was and nothing
left beside it, nothing written for --latest.

Usage: check_long_run.py VELMORAN_READ CORPUS_DIR
"""
import hashlib
import json
import os
import pty
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

READER, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def drain(fd, into):
    """Reads a descriptor to its end in a thread of its own, so that the
    reader never waits on a full pipe or pty."""
    def run():
        while True:
            try:
                data = os.read(fd, 65536)
            except OSError:  # a pty's master reads EIO once the child is gone
                break
            if not data:
                break
            into.append(data)
    thread = threading.Thread(target=run)
    thread.start()
    return thread


def on_terminal(*args):
    """The run with a pty as stderr: its exit status, stderr, seconds taken."""
    master, slave = pty.openpty()
    started = time.monotonic()
    child = subprocess.Popen([READER, *args], stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=slave)
    os.close(slave)
    err = []
    thread = drain(master, err)
    status = child.wait(timeout=300)
    taken = time.monotonic() - started
    thread.join(timeout=30)
    os.close(master)
    return status, b"".join(err).decode("utf-8", "replace"), taken


def stopped(sig, *args, after_output=True):
    """The run stopped by `sig` once it has written something (or read a
    while): exit status, stdout, stderr."""
    child = subprocess.Popen([READER, *args], stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = [], []
    if after_output:
        out.append(os.read(child.stdout.fileno(), 65536))
    else:
        time.sleep(0.5)
    child.send_signal(sig)
    threads = [drain(child.stdout.fileno(), out), drain(child.stderr.fileno(), err)]
    status = child.wait(timeout=120)
    for thread in threads:
        thread.join(timeout=30)
    return status, b"".join(out), b"".join(err).decode("utf-8", "replace")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


scratch = tempfile.mkdtemp(prefix="long-run-")
big = os.path.join(scratch, "big.mbox")
with open(os.path.join(CORPUS, "inbox.mbox"), "rb") as f:
    corpus = f.read()
with open(big, "wb") as f:
    for _ in range(6000):
        f.write(corpus)

# --- Progress on a terminal; none with --quiet, none on a pipe. ---
status, err, taken = on_terminal("--json", big)
check(status == 0, f"progress: exit {status}")
if taken > 1.5:
    check("\x1b[K" in err and " messages, " in err and " applications" in err and "big.mbox" in err,
          f"progress: no progress line in a run of {taken:.1f} s: {err[-300:]!r}")
    lines = [line for line in err.replace("\r", "\n").split("\n") if line.strip("\x1b[K")]
    print(f"ok: a run of {taken:.1f} s on a terminal shows a progress line, last: "
          f"{lines[-1] if lines else ''!r}")
else:
    print(f"note: the run took {taken:.1f} s, too short for a progress line to be asked for")
status, err, taken = on_terminal("--json", "--quiet", big)
# The terminal ends each note's line in CR LF; a progress line is a CR alone.
check(status == 0 and "\r" not in err.replace("\r\n", "") and "\x1b[K" not in err,
      f"--quiet: exit {status}, stderr {err[-200:]!r}")
done = subprocess.run([READER, "--json", big], capture_output=True, timeout=300)
check(done.returncode == 0 and done.stderr.count(b"\r") == 0,
      f"stderr a pipe: exit {done.returncode}, {done.stderr[-200:]!r}")
total = len(done.stdout.splitlines())
print(f"ok: no progress with --quiet, none when stderr is not a terminal ({total} applications)")

# --- --latest keeps per applicant only what it must: its peak (from wait4)
# stays near that of a run that writes each record as it comes, however
# many applications the mailbox holds (42,000 of 6 applicants here). ---
def peak_mib(*args):
    child = subprocess.Popen([READER, *args], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    return usage.ru_maxrss / 1024, os.waitstatus_to_exitcode(status)


streamed, status = peak_mib("--json", big)
check(status == 0, f"--json: exit {status}")
latest, status = peak_mib("--json", "--latest", big)
check(status == 0, f"--json --latest: exit {status}")
check(latest <= 2 * streamed + 16, f"--latest peaks at {latest:.0f} MiB, --json at "
                                   f"{streamed:.0f} MiB: it holds every application")
print(f"ok: --latest on {total} applications peaks at {latest:.0f} MiB, --json at "
      f"{streamed:.0f} MiB")

# --- A 25 MB message whose Subject is 12.5 million words, between two good
# ones, under a 1 GiB address-space limit: all three read, the Subject cut
# with a note (decoding it whole took 1.5 GB and GLib aborted), whether it
# heads the message or a message forwarded inside it; the same of a
# Content-Description in the head of the part the application is attached
# as. ---
import mailbox
import resource

messages = [m.as_bytes(unixfrom=True) for m in mailbox.mbox(os.path.join(CORPUS, "inbox.mbox"))]
head, body = messages[2].split(b"\n\n", 1)
fields = [line for line in head.split(b"\n") if not line.lower().startswith(b"subject:")]
huge = b"\n".join(fields + [b"Subject: " + b"a " * 12_500_000]) + b"\n\n" + body


def forwarding(message):
    """A message that forwards `message` (an mbox's, its "From " line first)
    as a message/rfc822 part, after a line of its own."""
    separator, forwarded = message.split(b"\n", 1)
    outer = [line for line in head.split(b"\n")[1:] if line.split(b":")[0].lower() in
             (b"date", b"from", b"to", b"message-id", b"mime-version")]
    return b"\n".join([separator, *outer, b"Subject: Fwd: my application",
                       b'Content-Type: multipart/mixed; boundary="forwarded"', b"",
                       b"--forwarded", b"Content-Type: text/plain; charset=utf-8", b"",
                       b"Dave's application, forwarded.", b"--forwarded",
                       b"Content-Type: message/rfc822", b"", forwarded, b"--forwarded--", b""])


def attaching(description):
    """Dave's message with its application attached, in a part whose head
    gives `description` as its Content-Description."""
    outer = [line for line in head.split(b"\n") if line.split(b":")[0].lower() in
             (b"date", b"from", b"to", b"subject", b"message-id", b"mime-version")]
    return b"\n".join([head.split(b"\n", 1)[0], *outer,
                       b'Content-Type: multipart/mixed; boundary="attached"', b"",
                       b"--attached", b"Content-Type: text/plain; charset=utf-8", b"",
                       b"Dave's application is attached.", b"--attached",
                       b"Content-Type: text/plain; charset=utf-8",
                       b"Content-Disposition: attachment; filename=dave.app",
                       b"Content-Description: " + description, b"", body.rstrip(b"\n"),
                       b"--attached--", b""])


def gibibyte():
    resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))


for row, long_one, subject_read, note in [
        ("in the message's head", huge, lambda s: s.startswith("a a a") and len(s) < 65536,
         "message 2: header field Subject over 64 KiB as sent: cut there"),
        ("in a forwarded message/rfc822 part", forwarding(huge),
         lambda s: s == "Fwd: my application",
         "message 2: forwarded message 1: header field Subject over 64 KiB as sent: cut there"),
        ("in an attachment's own head", attaching(b"a " * 12_500_000),
         lambda s: s == "my application",
         "message 2: part 2: header field Content-Description over 64 KiB as sent: cut there"),
]:
    long_subject = os.path.join(scratch, "subject.mbox")
    with open(long_subject, "wb") as f:
        f.write(messages[3] + b"\n" + long_one + b"\n" + messages[4] + b"\n")
    done = subprocess.run([READER, "--json", long_subject], capture_output=True, timeout=300,
                          preexec_fn=gibibyte)
    err = done.stderr.decode("utf-8", "replace")
    records = [json.loads(line) for line in done.stdout.decode("utf-8").splitlines()]
    check(done.returncode == 0 and len(records) == 3,
          f"25 MB field {row}: exit {done.returncode}, {len(records)} records, {err[-300:]!r}")
    check(len(records) == 3 and subject_read(records[1]["subject"]) and
          records[1]["nickname"] == "Dave" and records[0]["subject"] and records[2]["subject"],
          f"25 MB field {row}: the subjects read are "
          f"{[len(r['subject']) for r in records]} characters long")
    check(note in err, f"25 MB field {row}: no note: {err[-300:]!r}")
    print(f"ok: a 25 MB field of 12.5 million words {row} under a 1 GiB limit is cut with a "
          "note, the messages around it read")

# --- A message whose application does not fit in memory (60 MB of free
# text, some eight times that to read) between two good ones, under a
# 256 MiB limit: that part named, the messages after it still read. ---
if "ASAN_OPTIONS" in os.environ:
    print("skipped under AddressSanitizer: the out-of-memory run needs an address-space limit")
else:
    with open(os.path.join(CORPUS, "Maildir", "new", "0005.corpus.example"), "rb") as f:
        corpus_app = next(p.get_payload(decode=True) for p in
                          __import__("email").message_from_binary_file(f).walk()
                          if p.get_filename())
    lines = corpus_app.replace(b"\r\n", b"\n").split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    huge_app = b"\n".join(lines[:69] + [b"       x"] * 6_700_000 + lines[-12:]) + b"\n"
    huge = (b"From ann@example.org Mon Dec 14 21:33:41 2026\nFrom: ann@example.org\n"
            b"Subject: huge\nDate: Mon, 14 Dec 2026 21:33:41 +0000\n"
            b"Message-ID: <huge@example.org>\nMIME-Version: 1.0\n"
            b"Content-Type: multipart/mixed; boundary=B\n\n--B\nContent-Type: text/plain\n\nhi\n"
            b"--B\nContent-Type: application/octet-stream\n"
            b"Content-Disposition: attachment; filename=huge.app\n"
            b"Content-Transfer-Encoding: 8bit\n\n" + huge_app + b"--B--\n")
    oom = os.path.join(scratch, "oom.mbox")
    with open(oom, "wb") as f:
        f.write(messages[3] + b"\n" + huge + b"\n" + messages[4] + b"\n")

    def quarter_gibibyte():
        resource.setrlimit(resource.RLIMIT_AS, (256 << 20, 256 << 20))

    done = subprocess.run([READER, "--json", oom], capture_output=True, timeout=300,
                          preexec_fn=quarter_gibibyte)
    err = done.stderr.decode("utf-8", "replace")
    sources = [json.loads(line)["source"] for line in done.stdout.decode("utf-8").splitlines()]
    check(done.returncode == 1 and len(sources) == 2 and ", message 3, " in sources[-1],
          f"out of memory in a message: exit {done.returncode}, read {sources}, {err[-300:]!r}")
    check("message 2, part 2 (huge.app): not enough memory to read it; passed by" in err,
          f"out of memory in a message: not named: {err[-300:]!r}")
    print("ok: a message's application that does not fit in memory is named, the messages "
          "after it read")

# --- SIGINT and SIGTERM in the middle. ---
for sig in (signal.SIGINT, signal.SIGTERM):
    status, out, err = stopped(sig, "--json", big)
    name = signal.Signals(sig).name
    lines = out.decode("utf-8").split("\n")
    check(lines[-1] == "", f"{name}: stdout ends inside a line: {out[-80:]!r}")
    records = [json.loads(line) for line in lines[:-1]]
    check(status == 130, f"{name}: exit {status}, stderr {err[-300:]!r}")
    check(0 < len(records) < total, f"{name}: {len(records)} of {total} records")
    check(f"stopped by {name} after " in err and "every record written so far is whole" in err,
          f"{name}: stderr {err[-300:]!r}")
    print(f"ok: {name} mid-run: exit 130, {len(records)} whole JSON lines, "
          f"{err.strip().splitlines()[-1]!r}")

book = os.path.join(scratch, "apps.xlsx")
subprocess.run([READER, "--xlsx", book, os.path.join(CORPUS, "inbox.mbox")], check=True,
               timeout=60)
kept = digest(book)
status, out, err = stopped(signal.SIGINT, "--xlsx", book, big, after_output=False)
check(status == 130 and "not written" in err, f"--xlsx SIGINT: exit {status}, {err[-300:]!r}")
check(digest(book) == kept, "--xlsx SIGINT: the earlier workbook changed")
check(not [n for n in os.listdir(scratch) if n.startswith(".velmoran-read-")],
      f"--xlsx SIGINT: left behind {os.listdir(scratch)}")
status, out, err = stopped(signal.SIGINT, "--json", "--latest", big, after_output=False)
check(status == 130 and out == b"" and "nothing written" in err,
      f"--latest SIGINT: exit {status}, {len(out)} bytes out, {err[-300:]!r}")
print("ok: SIGINT during --xlsx leaves the earlier workbook and nothing beside it; "
      "during --latest nothing is written")

if failures:
    print(f"{len(failures)} checks failed; the scratch folder is kept: {scratch}", file=sys.stderr)
    sys.exit(1)
shutil.rmtree(scratch)
