#!/usr/bin/env python3
"""velmoran-read as the group runs it: files written by the program's own
writer read back through --json (Python's json module) and --csv (Python's
csv module); Windows-1252 decoding checked byte by byte against Python's
codec; standard input; mangled, broken and hostile files in one run with
good ones; the command line's usage errors.

Usage: check_reader.py VELMORAN_READ WRITE_SAMPLE_APPS
"""
import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile

READER, WRITER = os.path.abspath(sys.argv[1]), sys.argv[2]
KEYS = ["path", "nickname", "country", "languages", "email", "heard_of_us", "apply_as",
        "active_for", "output_per_month", "favourite_program", "best_at", "free_text", "address",
        "from", "date", "subject", "message_id", "source", "repeats",
        "attachments"]
ANSWER_KEYS = KEYS[1:11]
FORMULA_STARTS = ("=", "+", "-", "@", "\t", "\r")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def read(*args, stdin=None):
    """Runs the reader; a FIFO or device that blocked it would end in the timeout."""
    done = subprocess.run([READER, *args], input=stdin, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr.decode("utf-8")


def json_lines(out):
    return [json.loads(line) for line in out.decode("utf-8").splitlines()]


def expect_record(record, expected, what):
    for key in ANSWER_KEYS + ["free_text", "address"]:
        check(record.get(key) == expected[key], f"{what}: {key} is {record.get(key)!r}, "
                                                f"not {expected[key]!r}")


with tempfile.TemporaryDirectory() as scratch:
    samples = os.path.join(scratch, "samples")
    os.mkdir(samples)
    subprocess.run([WRITER, samples, "60", "20261214"], check=True)
    # What the writer stored goes beside the folder: the folder is read whole.
    os.rename(os.path.join(samples, "expected.json"), os.path.join(scratch, "expected.json"))
    with open(os.path.join(scratch, "expected.json"), encoding="utf-8") as f:
        expected = json.load(f)
    names = [e["file"] for e in expected]

    # --- JSON Lines of a directory: every file, in name order, every value. ---
    status, out, err = read("--json", samples)
    check(status == 0 and err == "", f"--json DIR: exit {status}, stderr {err!r}")
    records = json_lines(out)
    check([r["path"] for r in records] == [os.path.join(samples, n) for n in names],
          "--json DIR: not every *.app file in name order")
    for record, exp in zip(records, expected):
        check(list(record) == KEYS, f"{exp['file']}: keys {list(record)}")
        expect_record(record, exp, f"--json {exp['file']}")
    print(f"ok: --json of {len(records)} files read back by the json module")

    # --- CSV: a header and one row per file, read back by the csv module; exact
    # with --csv-exact, and by default with a ' before what a spreadsheet
    # would take for a formula. ---
    for option in ("--csv-exact", "--csv"):
        status, out, err = read(option, samples)
        check(status == 0, f"{option} DIR: exit {status}, stderr {err!r}")
        # For spreadsheets a byte order mark says UTF-8; for scripts none.
        bom = out.startswith(b"\xef\xbb\xbf")
        check(bom == (option == "--csv"), f"{option}: starts {out[:8]!r}")
        rows = list(csv.reader(io.StringIO(out.decode("utf-8-sig" if bom else "utf-8"),
                                           newline="")))
        check(rows[0] == KEYS, f"{option} header is {rows[0]}")
        check(len(rows) == len(expected) + 1, f"{option} gives {len(rows) - 1} rows")
        guarded = 0
        for row, exp in zip(rows[1:], expected):
            got = dict(zip(KEYS, row))
            wanted = {key: exp[key] for key in ANSWER_KEYS + ["address"]}
            wanted["free_text"] = "\n".join(exp["free_text"])
            for key, value in wanted.items():
                if option == "--csv" and value.startswith(FORMULA_STARTS):
                    value = "'" + value
                    guarded += 1
                check(got[key] == value, f"{option} {exp['file']}: {key} is {got[key]!r}")
        check(out.count(b"\r\n") >= len(expected) + 1, f"{option} rows do not end in CR LF")
        print(f"ok: {option} of {len(rows) - 1} files read back by the csv module"
              + (f", {guarded} values guarded by a leading '" if guarded else ""))
    check(guarded > 0, "no value of the samples begins as a formula: the guard is untried")

    # --- Plain text: one block per file, the name first. ---
    status, out, err = read(os.path.join(samples, names[0]), os.path.join(samples, names[1]))
    text = out.decode("utf-8")
    check(status == 0, f"plain: exit {status}")
    check(text.startswith(f"==> {os.path.join(samples, names[0])} <==\n"), "plain: name first")
    check(text.count("==> ") == 2 and text.count("\nSent to ") == 2, "plain: two blocks")
    print("ok: plain output has one block per file, the name first")

    good = os.path.join(samples, names[0])
    with open(good, "rb") as f:
        good_bytes = f.read()
    lines = good_bytes.split(b"\r\n")

    # --- Standard input. ---
    status, out, err = read("--json", "-", stdin=good_bytes)
    record = json_lines(out)[0]
    check(status == 0 and record["path"] == "-", f"stdin: exit {status}, path {record['path']!r}")
    expect_record(record, expected[0], "stdin")
    print("ok: - reads standard input")

    # --- Every byte of Windows-1252, against Python's cp1252 codec. ---
    undefined = []
    for b in range(0x80, 0xA0):
        try:
            bytes([b]).decode("cp1252")
        except UnicodeDecodeError:
            undefined.append(b)
    printable = bytes(b for b in range(0x20, 0x100) if b != 0x7F and b not in undefined)
    every = os.path.join(scratch, "every-byte.app")
    with open(every, "wb") as f:
        f.write(b"\r\n".join(lines[:39] + [b"     - " + printable] + lines[40:]))
    status, out, err = read("--json", every)
    check(status == 0 and err == "", f"every byte: exit {status}, stderr {err!r}")
    nickname = json_lines(out)[0]["nickname"]
    check(len(nickname) == len(printable), "every byte: one character per byte")
    for byte, char in zip(printable, nickname):
        check(char == bytes([byte]).decode("cp1252"), f"byte {byte:#04x} reads as U+{ord(char):04X}")
    with open(every, "wb") as f:
        f.write(b"\r\n".join(lines[:39] + [b"     - " + bytes(undefined) + b"\x01\x1b\x7f"] +
                             lines[40:]))
    status, out, err = read("--json", every)
    check(json_lines(out)[0]["nickname"] == "?" * (len(undefined) + 3),
          "undefined bytes and control characters do not read as '?'")
    check(err == f"{every}: control characters and bytes Windows-1252 does not define read as '?'\n",
          f"undefined bytes: stderr {err!r}")
    print(f"ok: {len(printable)} bytes decode as Python's cp1252 codec has them; "
          f"{len(undefined)} undefined ones and control characters read as '?'")

    # --- Mangled, broken and hostile files in one run with good ones. ---
    run = os.path.join(scratch, "run")
    os.mkdir(run)

    def put(name, data):
        path = os.path.join(run, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    good_copy = put("good.app", good_bytes)
    lf = put("lf.app", good_bytes.replace(b"\r\n", b"\n"))
    utf8 = put("utf8.app", good_bytes.decode("cp1252", errors="replace").encode("utf-8"))
    long_text = [b"     - line 1"] + [b"       line %d" % i for i in range(2, 80001)]
    closing = len(lines) - 13  # the closing box and the empty piece after the last line end
    long_file = put("long.app", b"\r\n".join(lines[:69] + long_text + lines[closing:]))
    empty = put("empty.app", b"")
    nul = put("nul.app", good_bytes[:4000] + b"\0" + good_bytes[4001:])
    binary = put("binary.app", bytes((i * 7919 + 13) % 256 for i in range(20000)))
    broken = put("broken.app", good_bytes.replace(b"What languages", b"What language", 1))
    big = os.path.join(run, "big.app")
    with open(big, "wb") as f:
        f.truncate(1 << 30)  # sparse: 1 GiB that takes no room
    fifo = os.path.join(run, "fifo.app")
    os.mkfifo(fifo)
    inbox = os.path.join(run, "inbox")
    os.makedirs(os.path.join(inbox, "folder.app"))
    with open(os.path.join(inbox, "zz.app"), "wb") as f:
        f.write(good_bytes)
    missing = os.path.join(run, "missing.app")

    status, out, err = read("--json", good_copy, empty, nul, binary, broken, big, fifo,
                            "/dev/null", inbox, missing, lf, utf8, long_file)
    check(status == 1, f"hostile run: exit {status}, not 1")
    printed = [r["path"] for r in json_lines(out)]
    check(printed == [good_copy, os.path.join(inbox, "zz.app"), lf, utf8, long_file],
          f"hostile run: printed {printed}")
    check(len(json_lines(out)[-1]["free_text"]) == 80000, "80,000 free-text lines not all read")
    err_lines = err.splitlines()
    wanted = [
        (empty, r":1: expected banner line 1: .*, but the file is empty$"),
        (nul, r":\d+: expected text, not a NUL byte$"),
        (binary, r":1: expected "),
        (broken, r':45: expected the caption "    What languages do you speak \?"$'),
        (big, r": larger than the 64 MiB .*\(1073741824 bytes\); not read$"),
        (fifo, r": a FIFO, not a regular file; not read$"),
        ("/dev/null", r": a device, not a regular file; not read$"),
        (os.path.join(inbox, "folder.app"), r": a directory, not an application file$"),
        (missing, r": cannot read: No such file or directory$"),
        (lf, r": line ends are LF$"),
        (utf8, r": re-encoded as UTF-8$"),
    ]
    check(len(err_lines) == len(wanted), f"hostile run: {len(err_lines)} stderr lines:\n{err}")
    for line, (path, pattern) in zip(err_lines, wanted):
        check(line.startswith(path) and re.search(pattern, line[len(path):]),
              f"hostile run: {line!r} does not match {path}{pattern}")
    print(f"ok: {len(wanted) - 2} broken or hostile files give one line each, two mangled ones "
          "one note each, exit 1, and the five good ones are printed")

    # --- A legal 64 MiB file of 6.7 million free-text lines under an
    # address-space limit it does not fit in: named, the files around it read
    # and printed. ---
    import resource
    limit = 256 << 20  # the good files need far less, the huge one far more

    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    if "ASAN_OPTIONS" in os.environ:
        # AddressSanitizer reserves terabytes of address space at start.
        print("skipped under AddressSanitizer: the out-of-memory run needs an address-space limit")
    else:
        huge = put("huge.app", b"\r\n".join(
            lines[:69] + [b"     - x"] + [b"       x"] * 6_700_000 + lines[closing:]))
        check(os.path.getsize(huge) <= 64 << 20, "the huge file is over the limit")
        done = subprocess.run([READER, "--json", good_copy, huge, lf], capture_output=True,
                              timeout=120, preexec_fn=limited)
        printed = [r["path"] for r in json_lines(done.stdout)]
        check(done.returncode == 1 and printed == [good_copy, lf],
              f"out of memory: exit {done.returncode}, printed {printed}")
        check(done.stderr.decode() == f"{huge}: not enough memory to read it; not read\n"
                                      f"{lf}: line ends are LF\n",
              f"out of memory: stderr {done.stderr!r}")
        os.remove(huge)
        print("ok: a 64 MiB file that does not fit in memory is named; the files around it are "
              "read")

    # --- The command line. ---
    status, out, err = read("--help")
    check(status == 0 and out.startswith(b"Usage: velmoran-read ") and err == "",
          f"--help: exit {status}")
    status, out, err = read("--version")
    check(status == 0 and re.fullmatch(rb"velmoran-read \d+\.\d+\.\d+\n", out), f"--version: {out!r}")
    for args in ([], ["--bogus", good], ["--json", "--csv", good], ["-x"]):
        status, out, err = read(*args)
        check(status == 2 and out == b"" and len(err.splitlines()) == 1 and "--help" in err,
              f"{args}: exit {status}, stderr {err!r}")
    put("-dashed.app", good_bytes)
    done = subprocess.run([READER, "--json", "--", "-dashed.app"], cwd=run, capture_output=True,
                          timeout=60)
    check(done.returncode == 0 and json_lines(done.stdout)[0]["path"] == "-dashed.app",
          f"-- then -dashed.app: exit {done.returncode}")
    print("ok: --help, --version, usage errors with exit 2, -- before a file named with a dash")

if failures:
    print(f"{len(failures)} checks failed", file=sys.stderr)
    sys.exit(1)
