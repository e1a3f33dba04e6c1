#!/usr/bin/python3
"""velmoran-read straight from an IMAP server: a real dovecot started here
as an ordinary user's process (its own config, port, a certificate made for
the run, a passwd-file user) holding the corpus's mail (sent by mutt and
s-nail); then a hostile fake server (stalls, drops mid-FETCH, a huge
literal, a lie about a size) on 127.0.0.1.

Usage: check_imap.py VELMORAN_READ CORPUS_DIR   (exit 77: no dovecot here)
"""
import asyncio
import imaplib
import json
import os
import shutil
import socket
import ssl
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from local_dovecot import LocalDovecot, available, certificate  # noqa: E402

READER, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
VALUE_KEYS = ["nickname", "country", "languages", "email", "heard_of_us", "apply_as",
              "active_for", "output_per_month", "favourite_program", "best_at",
              "free_text", "address"]
failures = []

if not available():
    print("SKIP: no dovecot or openssl here")
    sys.exit(77)


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


with open(os.path.join(CORPUS, "expected.json"), encoding="utf-8") as f:
    expected = {e["file"]: e for e in json.load(f)}


def which(record):
    found = [n for n, e in expected.items() if all(record[k] == e[k] for k in VALUE_KEYS)]
    return found[0] if len(found) == 1 else None


scratch = tempfile.mkdtemp(prefix="velmoran-imap-")
home = os.path.join(scratch, "home")
os.makedirs(home)
env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_CACHE_HOME": os.path.join(home, "cache"),
       "LANG": "C.UTF-8"}


def run(*args, extra_env=None, timeout=120):
    done = subprocess.run([READER, *args], capture_output=True, timeout=timeout,
                          env={**env, **(extra_env or {})}, stdin=subprocess.DEVNULL,
                          start_new_session=True)  # no terminal to prompt on
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


# --- A real dovecot, as an ordinary user (nobody when the test runs as root).
dovecot = LocalDovecot(os.path.join(scratch, "dovecot"))
cert, key, port, plain_port = dovecot.cert, dovecot.key, dovecot.port, dovecot.plain_port
_, other_cert = certificate(dovecot.folder, "other")
applications = dovecot.folder_path("Applications")
for sub in ("cur", "new"):
    for name in os.listdir(os.path.join(CORPUS, "Maildir", sub)):
        if not name.startswith("."):
            shutil.copy(os.path.join(CORPUS, "Maildir", sub, name),
                        os.path.join(applications, sub, name))
dovecot.folder_path("")
dovecot.run()


def stop_dovecot():
    dovecot.stop()


def unseen():
    context = ssl.create_default_context(cafile=cert)
    with imaplib.IMAP4_SSL("localhost", port, ssl_context=context, timeout=30) as imap:
        imap.login("group", "secret")
        typ, data = imap.status("Applications", "(MESSAGES UNSEEN)")
        return data[0].decode()


URL = f"imaps://group@localhost:{port}/Applications"
try:
    before = unseen()
    status, out, err = run("--json", "--cacert", cert, "--password-command", "echo secret", URL)
    records = [json.loads(line) for line in out.splitlines()]
    names = [which(r) for r in records]
    check(status == 0 and sorted(n for n in names if n) == sorted(expected) and
          None not in names, f"dovecot: exit {status}, found {names}:\n{err}")
    check(all(r["source"].startswith(URL + ";UID=") for r in records),
          f"dovecot: sources {[r['source'] for r in records]}")
    check(f"{URL}: 7 messages: 7 fetched, 0 from the cache" in err.splitlines(), f"first:\n{err}")
    check(unseen() == before, f"flags changed: {before} then {unseen()}")
    print(f"ok: dovecot: {len(records)} applications, each once, source URL;UID, "
          f"nothing marked read ({before})")

    cache = os.path.join(home, "cache", "velmoran-read")
    modes = {stat.S_IMODE(os.lstat(os.path.join(r, n)).st_mode)
             for r, ds, fs in os.walk(cache) for n in ds + fs}
    check(modes == {0o700, 0o600}, f"cache modes {sorted(map(oct, modes))}")
    status, out, err = run("--json", "--cacert", cert, "--password-command", "echo secret", URL)
    check(status == 0 and len(out.splitlines()) == len(records) and
          f"{URL}: 7 messages: 0 fetched, 7 from the cache" in err.splitlines(),
          f"second run: exit {status}:\n{err}")
    print("ok: the second run fetches nothing new; the cache 0700/0600")

    # imap:// with STARTTLS, which the server requires here as the reader does.
    status, out, err = run("--json", "--cacert", cert, "--password-command", "echo secret",
                           f"imap://group@localhost:{plain_port}/Applications")
    check(status == 0 and len(out.splitlines()) == len(records), f"STARTTLS: exit {status}:\n{err}")
    print("ok: imap:// with STARTTLS")

    # The password from ~/.netrc, as curl and mutt read it.
    netrc = os.path.join(home, ".netrc")
    with open(netrc, "w") as f:
        f.write("machine localhost\n  login group\n  password secret\n")
    os.chmod(netrc, 0o600)
    status, out, err = run("--json", "--cacert", cert, URL)
    check(status == 0 and len(out.splitlines()) == len(records), f"netrc: exit {status}:\n{err}")
    os.unlink(netrc)
    print("ok: the password from ~/.netrc")

    # The prompt on a terminal (tmux's), without echo.
    if shutil.which("tmux"):
        socket_path = os.path.join(scratch, "tmux.sock")
        done_flag = os.path.join(scratch, "prompted.done")
        prompted_out = os.path.join(scratch, "prompted.json")
        shell = (f"env -i PATH=/usr/bin:/bin HOME={home} XDG_CACHE_HOME={scratch}/prompt-cache "
                 f"{READER} --json --cacert {cert} {URL} > {prompted_out} 2>/dev/null; "
                 f"touch {done_flag}; sleep 30")
        tmux = ["tmux", "-S", socket_path, "-f", "/dev/null"]
        subprocess.run(tmux + ["new-session", "-d", "-x", "160", "-y", "20", shell],
                       check=True, timeout=30, env={**env, "TERM": "xterm"})
        screen = ""
        try:
            for _ in range(100):  # bounded: 10 s for the prompt
                screen = subprocess.run(tmux + ["capture-pane", "-p"], capture_output=True,
                                        text=True, timeout=10).stdout
                if "Password for group@localhost:" in screen:
                    break
                time.sleep(0.1)
            subprocess.run(tmux + ["send-keys", "secret", "Enter"], check=True, timeout=10)
            for _ in range(300):  # bounded: 30 s for the run
                if os.path.exists(done_flag):
                    break
                time.sleep(0.1)
            screen = subprocess.run(tmux + ["capture-pane", "-p"], capture_output=True,
                                    text=True, timeout=10).stdout
        finally:
            subprocess.run(tmux + ["kill-server"], timeout=10, capture_output=True)
        with open(prompted_out) as f:
            prompted = f.read().splitlines()
        check("Password for group@localhost:" in screen and "secret" not in screen and
              len(prompted) == len(records), f"prompt: {len(prompted)} records, screen:\n{screen}")
        print("ok: the password typed at the prompt, not echoed")

    for case, args, says in (
            ("a wrong password", ["--cacert", cert, "--password-command", "echo wrong", URL],
             "refused the login"),
            ("a certificate not trusted", ["--cacert", other_cert, "--password-command",
                                           "echo secret", URL], "certificate is not trusted"),
            ("a missing folder", ["--cacert", cert, "--password-command", "echo secret",
                                  URL.replace("Applications", "Nowhere")], "no folder Nowhere"),
            ("no password anywhere", ["--cacert", cert, URL], "no terminal to ask on"),
            ("a password in the URL", [URL.replace("group@", "group:secret@")],
             "never taken")):
        status, out, err = run("--json", *args)
        lines = err.splitlines()
        check(status == 1 and len(lines) == 1 and says in lines[0],
              f"{case}: exit {status}:\n{err}")
        if status == 1 and len(lines) == 1:
            print(f"ok: {case}: one line, exit 1: {lines[0]}")
finally:
    stop_dovecot()


# --- A hostile fake server, on 127.0.0.1, TLS with the run's certificate.
with open(os.path.join(CORPUS, "Maildir", "new", "0002.corpus.example"), "rb") as f:
    GOOD = f.read().replace(b"\n", b"\r\n")


PASSWORDS_SEEN = []  # the modes whose server was sent a login


async def fake(reader, writer, mode):
    try:
        await answer(reader, writer, mode)
    except (asyncio.CancelledError, ConnectionError):
        pass


async def answer(reader, writer, mode):
    def send(data):
        writer.write(data)

    send(b"* OK [CAPABILITY IMAP4rev1 SASL-IR AUTH=PLAIN] fake ready\r\n")
    while True:
        line = await reader.readline()
        if not line:
            break
        tag, _, command = line.decode().rstrip("\r\n").partition(" ")
        upper = command.upper()
        if upper.startswith("CAPABILITY"):
            send(b"* CAPABILITY IMAP4rev1 SASL-IR AUTH=PLAIN\r\n" + tag.encode() + b" OK\r\n")
        elif upper.startswith("AUTHENTICATE") or upper.startswith("LOGIN"):
            PASSWORDS_SEEN.append(mode)
            send(tag.encode() + b" OK Logged in\r\n")
        elif upper.startswith("STARTTLS"):
            send(tag.encode() + b" BAD no STARTTLS here\r\n")
        elif upper.startswith("EXAMINE"):
            if mode == "stall":
                await asyncio.sleep(3600)
            send(b"* 2 EXISTS\r\n* OK [UIDVALIDITY 7] UIDs valid\r\n" + tag.encode() +
                 b" OK [READ-ONLY] done\r\n")
        elif upper.startswith("UID FETCH 1:*"):
            size2 = len(GOOD) + (5 if mode == "lie" else 0)
            send(b"* 1 FETCH (UID 1 RFC822.SIZE %d)\r\n* 2 FETCH (UID 2 RFC822.SIZE %d)\r\n"
                 % (len(GOOD), size2) + tag.encode() + b" OK done\r\n")
        elif upper.startswith("UID FETCH 1 "):
            send(b"* 1 FETCH (UID 1 BODY[] {%d}\r\n" % len(GOOD) + GOOD + b")\r\n" +
                 tag.encode() + b" OK done\r\n")
        elif upper.startswith("UID FETCH 2 "):
            if mode == "drop":
                send(b"* 2 FETCH (UID 2 BODY[] {%d}\r\n" % len(GOOD) + GOOD[:200])
                await writer.drain()
                writer.close()
                return
            if mode == "huge":
                send(b"* 2 FETCH (UID 2 BODY[] {1000000000}\r\n" + b"x" * 65536)
                await writer.drain()
                await asyncio.sleep(3600)
            send(b"* 2 FETCH (UID 2 BODY[] {%d}\r\n" % len(GOOD) + GOOD + b")\r\n" +
                 tag.encode() + b" OK done\r\n")
        elif upper.startswith("LOGOUT"):
            send(b"* BYE\r\n" + tag.encode() + b" OK\r\n")
            await writer.drain()
            writer.close()
            return
        else:
            send(tag.encode() + b" BAD unknown\r\n")
        await writer.drain()


def serve(mode, ready, stop):
    async def main():
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
        listener = await asyncio.start_server(lambda r, w: fake(r, w, mode), "127.0.0.1", 0,
                                              ssl=None if mode == "plain" else context)
        ready.append(listener.sockets[0].getsockname()[1])
        while not stop.is_set():
            await asyncio.sleep(0.05)
        listener.close()
    asyncio.run(main())


for mode, says, apps in (("stall", "no answer within 2 s", 0),
                         ("drop", "failed while sending UID 2: the server closed the connection", 1),
                         ("huge", "over the 64 MiB bound", 1),
                         ("lie", "the server said", 2),
                         ("plain", "offers no STARTTLS", 0)):
    ready, stop = [], threading.Event()
    thread = threading.Thread(target=serve, args=(mode, ready, stop), daemon=True)
    thread.start()
    for _ in range(100):
        if ready:
            break
        time.sleep(0.05)
    url = f"{'imap' if mode == 'plain' else 'imaps'}://group@localhost:{ready[0]}/INBOX"
    status, out, err = run("--json", "--timeout", "2", "--cacert", cert, "--password-command",
                           "echo x", url, extra_env={"XDG_CACHE_HOME": os.path.join(scratch, mode)},
                           timeout=60)
    stop.set()
    thread.join(10)
    found = [which(json.loads(line)) for line in out.splitlines()]
    said = [line for line in err.splitlines() if says in line]
    check(len(said) == 1 and len(found) == apps * 2 and
          (status == 0 if mode == "lie" else status == 1),
          f"fake {mode}: exit {status}, {found}:\n{err}")
    print(f"ok: a server that {mode}s: {len(found)} applications kept, one line: "
          f"{said[0] if said else ''}")

check("plain" not in PASSWORDS_SEEN, "a password went in clear to a server without STARTTLS")
shutil.rmtree(scratch, ignore_errors=True)
if failures:
    print(f"{len(failures)} checks failed", file=sys.stderr)
    sys.exit(1)
