#!/usr/bin/python3
"""velmoran-read straight from a server: a folder of 1,000 messages (each an
application attached in base64) on a dovecot of its own on 127.0.0.1, read
with an empty cache (the first run) and again (nothing new), next to mbsync
fetching the same folder into an empty Maildir. Medians of BENCH_READ_ROUNDS
(3) rounds after one warm-up.
Usage: read_imap_bench.py BUILD_DIR
"""
import email.message
import email.policy
import email.utils
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1])
repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(repo, "tests", "reader"))
from local_dovecot import LocalDovecot, available  # noqa: E402

rounds = int(os.environ.get("BENCH_READ_ROUNDS", "3"))
COUNT = 1000
if not available() or not shutil.which("mbsync"):
    print("Reading from a server: not measured (needs dovecot-imapd, openssl and isync).")
    sys.exit(0)

scratch = tempfile.mkdtemp(prefix="velmoran-imap-bench-")
try:
    apps = os.path.join(scratch, "apps")
    os.mkdir(apps)
    subprocess.run([os.path.join(build, "tests", "write_sample_apps"), apps, str(COUNT), "1"],
                   check=True, capture_output=True, timeout=300)
    dovecot = LocalDovecot(os.path.join(scratch, "dovecot"))
    folder = dovecot.folder_path("Applications")
    dovecot.folder_path("")
    for number, path in enumerate(sorted(glob.glob(os.path.join(apps, "*.app")))[:COUNT], 1):
        message = email.message.EmailMessage(policy=email.policy.SMTP)
        message["From"] = f"Applicant {number} <applicant{number}@example.org>"
        message["To"] = "apply@velmoran.example"
        message["Subject"] = f"Application {number}"
        message["Date"] = email.utils.formatdate(1_700_000_000 + number * 60)
        message["Message-ID"] = f"<{number}@bench.example>"
        message.set_content("My application is attached.\n")
        with open(path, "rb") as f:
            message.add_attachment(f.read(), maintype="application", subtype="octet-stream",
                                   filename="velmoran.app")
        with open(os.path.join(folder, "cur", f"{number}.bench:2,"), "wb") as f:
            f.write(message.as_bytes().replace(b"\r\n", b"\n"))
    size = sum(os.path.getsize(p) for p in glob.glob(os.path.join(folder, "cur", "*")))
    dovecot.run()
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_CACHE_HOME": os.path.join(home, "cache")}
    local = os.path.join(scratch, "local")
    config = os.path.join(scratch, "mbsyncrc")
    with open(config, "w") as f:
        f.write(f"""IMAPAccount bench
Host localhost
Port {dovecot.port}
User group
Pass secret
SSLType IMAPS
CertificateFile {dovecot.cert}

IMAPStore remote
Account bench

MaildirStore near
Path {local}/
Inbox {local}/INBOX

Channel applications
Far :remote:Applications
Near :near:Applications
Create Near
Sync Pull
SyncState *
""")
    url = f"imaps://group@localhost:{dovecot.port}/Applications"
    reader = [os.path.join(build, "velmoran-read"), "--json", "--cacert", dovecot.cert,
              "--password-command", "echo secret", url]

    def timed(command, before=None):
        if before:
            before()
        start = time.perf_counter()
        done = subprocess.run(command, env=env, capture_output=True, timeout=600)
        elapsed = (time.perf_counter() - start) * 1000
        if done.returncode != 0:
            raise RuntimeError(f"{command[0]}: exit {done.returncode}: {done.stderr[-500:]!r}")
        return elapsed, done

    def fresh_local():
        shutil.rmtree(local, ignore_errors=True)
        os.makedirs(local)

    def fresh_cache():
        shutil.rmtree(env["XDG_CACHE_HOME"], ignore_errors=True)

    mbsync, first, second = [], [], []
    for round_ in range(rounds + 1):  # the first a warm-up
        m, _ = timed(["mbsync", "-c", config, "-a", "-q"], fresh_local)
        f, done = timed(reader, fresh_cache)
        s, again = timed(reader)
        if round_ == 0:
            lines = done.stdout.count(b"\n")
            if lines != COUNT or b"0 fetched, %d from the cache" % COUNT not in again.stderr:
                raise RuntimeError(f"read {lines} applications; second run: {again.stderr!r}")
            continue
        mbsync.append(m)
        first.append(f)
        second.append(s)
    dovecot.stop()
    m, f, s = (statistics.median(x) for x in (mbsync, first, second))
    print(f"Reading from a server: {COUNT} messages ({size // 1048576} MiB) on a local dovecot "
          f"(TLS), medians of {rounds} rounds:")
    print()
    print("| run | ms | ratio to mbsync |")
    print("|---|---:|---:|")
    print(f"| mbsync into an empty Maildir | {m:.0f} | 1.00 x |")
    print(f"| velmoran-read --json, empty cache | {f:.0f} | {f / m:.2f} x |")
    print(f"| velmoran-read --json, nothing new | {s:.0f} | {s / m:.2f} x |")
    print()
    print(f"Goal: the first run within 2 x of mbsync: {f / m:.2f} x, "
          f"{'met' if f / m <= 2 else '**not met**'}; the second within 0.2 x: {s / m:.2f} x, "
          f"{'met' if s / m <= 0.2 else '**not met**'}.")
finally:
    try:
        dovecot.stop()
    except Exception:
        pass
    shutil.rmtree(scratch, ignore_errors=True)
