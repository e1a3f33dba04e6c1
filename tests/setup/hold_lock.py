"""Holds a POSIX lock on a file, as apt and dpkg take theirs, until it is
told to let go (a line on standard input, or standard input closed) or 60 s
have passed. Prints "held" once it holds the lock; waits up to 300 s for
another holder (an apt of the machine) to let go first.
Usage: hold_lock.py FILE"""
import fcntl
import os
import select
import sys
import time

descriptor = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o640)
deadline = time.monotonic() + 300
while True:
    try:
        fcntl.lockf(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
        break
    except OSError:
        if time.monotonic() > deadline:
            sys.exit("the lock stayed held by another process for 300 s")
        time.sleep(0.2)
print("held", flush=True)
select.select([sys.stdin], [], [], 60)
