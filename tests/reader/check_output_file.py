#!/usr/bin/python3
"""velmoran-read --xlsx OUT never destroys an input and never writes OUT in
place: a shell glob that makes an application file OUT, a mailbox or the
same file as OUT, a directory, a FIFO with no reader, a symbolic link (the
link replaced, its target untouched), an existing workbook replaced with its
rights while a hard link to it keeps the old bytes, and no new file left
beside OUT after a run that failed or was refused. With FULL_DISK as the
second argument: on a full file system the earlier workbook stays as it was
(a small tmpfs mounted in a mount namespace of the test's own; exit 77 when
the machine allows none).

Usage: check_output_file.py VELMORAN_READ CORPUS_DIR [FULL_DISK]
"""
import hashlib
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import zipfile

READER, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
APP = os.path.join(CORPUS, "Maildir", "new", "0005.corpus.example")
MBOX = os.path.join(CORPUS, "inbox.mbox")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def read(*args, cwd=None, stdin=subprocess.DEVNULL):
    done = subprocess.run([READER, *args], capture_output=True, timeout=60, cwd=cwd,
                          stdin=stdin)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def leftovers(folder):
    return [n for n in os.listdir(folder) if n.startswith(".velmoran-read-")]


def is_workbook(path):
    try:
        with zipfile.ZipFile(path) as z:
            return "xl/workbook.xml" in z.namelist()
    except zipfile.BadZipFile:
        return False


def full_disk(scratch):
    """A 512 KiB tmpfs: a workbook written, the rest of it filled, the run
    again with more to write: exit 1, the workbook byte for byte as it was."""
    script = r'''
set -e
mount -t tmpfs -o size=512k tmpfs "$1"
"$2" --xlsx "$1/apps.xlsx" "$3"
sha256sum "$1/apps.xlsx" > "$4/before"
dd if=/dev/zero of="$1/filler" bs=4k 2>/dev/null || true
set +e
"$2" --xlsx "$1/apps.xlsx" "$3" "$3" "$3" "$3" "$3" "$3" "$3" "$3" 2>"$4/err"
echo $? > "$4/status"
sha256sum "$1/apps.xlsx" > "$4/after"
ls -a "$1" > "$4/listing"
'''
    mount = os.path.join(scratch, "disk")
    os.mkdir(mount)
    done = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                           script, "sh", mount, READER, MBOX, scratch]
                          if os.geteuid() != 0 else
                          ["unshare", "--mount", "sh", "-c", script, "sh", mount, READER, MBOX,
                           scratch], capture_output=True, timeout=120)
    if not os.path.exists(os.path.join(scratch, "status")):
        print(f"skip: no tmpfs can be mounted here: {done.stderr.decode(errors='replace')}")
        sys.exit(77)
    with open(os.path.join(scratch, "status")) as f:
        status = int(f.read())
    with open(os.path.join(scratch, "err")) as f:
        err = f.read()
    with open(os.path.join(scratch, "before")) as f:
        before = f.read().split()[0]
    with open(os.path.join(scratch, "after")) as f:
        after = f.read().split()[0]
    with open(os.path.join(scratch, "listing")) as f:
        listing = f.read().split()
    check(status == 1 and "cannot write" in err and len(err.splitlines()) >= 1,
          f"full disk: exit {status}, stderr {err!r}")
    check(before == after, "full disk: the earlier workbook was changed")
    check(not [n for n in listing if n.startswith(".velmoran-read-")],
          f"full disk: left behind {listing}")
    print(f"ok: a full disk leaves the earlier workbook as it was (exit {status}: "
          f"{err.strip().splitlines()[-1] if err.strip() else ''})")


with tempfile.TemporaryDirectory() as scratch:
    if len(sys.argv) > 3:
        full_disk(scratch)
        sys.exit(1 if failures else 0)

    # --- The shell's glob: velmoran-read --xlsx *.app gives the first
    # application file as OUT. Refused in one line, exit 2, the file kept. ---
    for name in ("a.app", "b.app", "c.app"):
        shutil.copy(APP, os.path.join(scratch, name))
    kept = digest(os.path.join(scratch, "a.app"))
    status, out, err = read("--xlsx", "a.app", "b.app", "c.app", cwd=scratch)
    check(status == 2 and len(err.splitlines()) == 1 and "a.app" in err and "--force" in err,
          f"glob: exit {status}, stderr {err!r}")
    check(digest(os.path.join(scratch, "a.app")) == kept, "glob: a.app was written over")
    print(f"ok: --xlsx a.app b.app c.app refused, exit 2: {err.strip()}")
    # --force is the user saying so.
    status, out, err = read("--force", "--xlsx", "a.app", "b.app", cwd=scratch)
    check(status == 0 and is_workbook(os.path.join(scratch, "a.app")),
          f"--force: exit {status}, {err!r}")
    print("ok: --force replaces a file that is not a workbook")

    # --- A mailbox as OUT, and the same file as OUT and as input, even with
    # --force and even when it is a workbook (standard input too). ---
    shutil.copy(MBOX, os.path.join(scratch, "inbox.mbox"))
    kept = digest(os.path.join(scratch, "inbox.mbox"))
    status, out, err = read("--xlsx", "inbox.mbox", "b.app", cwd=scratch)
    check(status == 2 and len(err.splitlines()) == 1, f"mbox as OUT: exit {status}, {err!r}")
    status, out, err = read("--force", "--xlsx", "inbox.mbox", "inbox.mbox", cwd=scratch)
    check(status == 2 and "also one of the files to read" in err,
          f"same file: exit {status}, {err!r}")
    os.link(os.path.join(scratch, "inbox.mbox"), os.path.join(scratch, "hard.mbox"))
    status, out, err = read("--force", "--xlsx", "hard.mbox", "inbox.mbox", cwd=scratch)
    check(status == 2 and "also one of the files to read" in err,
          f"a hard link to an input: exit {status}, {err!r}")
    check(digest(os.path.join(scratch, "inbox.mbox")) == kept, "the mailbox was written over")
    read("--xlsx", "book.xlsx", "b.app", cwd=scratch)
    with open(os.path.join(scratch, "book.xlsx"), "rb") as f:
        status, out, err = read("--xlsx", "book.xlsx", "-", "b.app", cwd=scratch, stdin=f)
    check(status == 2 and "also one of the files to read" in err,
          f"OUT as standard input: exit {status}, {err!r}")
    print("ok: a mailbox, the same file, a hard link and standard input refused as OUT")

    # --- A directory and a FIFO with no reader: refused at once. ---
    os.mkdir(os.path.join(scratch, "folder"))
    status, out, err = read("--xlsx", "folder", "b.app", cwd=scratch)
    check(status == 2 and len(err.splitlines()) == 1 and "directory" in err,
          f"directory: exit {status}, {err!r}")
    os.mkfifo(os.path.join(scratch, "fifo"))
    status, out, err = read("--xlsx", "fifo", "b.app", cwd=scratch)
    check(status == 2 and len(err.splitlines()) == 1 and "FIFO" in err,
          f"FIFO: exit {status}, {err!r}")
    status, out, err = read("--xlsx", "/dev/null", "b.app", cwd=scratch)
    check(status == 2 and "device" in err, f"device: exit {status}, {err!r}")
    print("ok: a directory, a FIFO and a device refused as OUT, exit 2, nothing blocks")

    # --- A symbolic link as OUT is replaced, not followed. ---
    with open(os.path.join(scratch, "other.txt"), "w") as f:
        f.write("keep me\n")
    os.symlink("other.txt", os.path.join(scratch, "link.xlsx"))
    status, out, err = read("--xlsx", "link.xlsx", "b.app", cwd=scratch)
    check(status == 0, f"symlink: exit {status}, {err!r}")
    check(not os.path.islink(os.path.join(scratch, "link.xlsx")) and
          is_workbook(os.path.join(scratch, "link.xlsx")), "symlink: the link not replaced")
    with open(os.path.join(scratch, "other.txt")) as f:
        check(f.read() == "keep me\n", "symlink: its target was written over")
    print("ok: a symbolic link as OUT is replaced by the workbook, its target untouched")

    # --- An existing workbook: replaced by a new file with its rights; a
    # hard link to it keeps the old one; no new file left beside it. ---
    book = os.path.join(scratch, "book.xlsx")
    os.chmod(book, 0o640)
    os.link(book, os.path.join(scratch, "book-link.xlsx"))
    old = digest(book)
    before = os.stat(book)
    status, out, err = read("--xlsx", "book.xlsx", "b.app", "c.app", cwd=scratch)
    after = os.stat(book)
    check(status == 0 and is_workbook(book), f"rewrite: exit {status}, {err!r}")
    check(stat.S_IMODE(after.st_mode) == 0o640, f"rewrite: mode {oct(after.st_mode)}")
    check(after.st_ino != before.st_ino, "rewrite: written in place (the same inode)")
    check(digest(os.path.join(scratch, "book-link.xlsx")) == old,
          "rewrite: the hard link's bytes changed")
    status, out, err = read("--xlsx", "new.xlsx", "b.app", cwd=scratch)
    mode = stat.S_IMODE(os.stat(os.path.join(scratch, "new.xlsx")).st_mode)
    umask = os.umask(0)
    os.umask(umask)
    check(mode == 0o666 & ~umask, f"a new workbook's mode is {oct(mode)}")
    # One that cannot be read: nothing written, nothing left.
    with open(os.path.join(scratch, "broken.app"), "w") as f:
        f.write("not an application\n")
    status, out, err = read("--xlsx", "book.xlsx", "broken.app", cwd=scratch)
    check(status == 1 and is_workbook(book), f"failed run: exit {status}, {err!r}")
    check(not leftovers(scratch), f"left behind: {leftovers(scratch)}")
    print("ok: a workbook is replaced whole with its rights, a hard link keeps the old one, "
          "nothing left behind")

if failures:
    print(f"{len(failures)} checks failed", file=sys.stderr)
    sys.exit(1)
