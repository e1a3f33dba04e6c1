#!/usr/bin/python3
"""What a group might use instead of velmoran-read: Python's own mailbox
module reading an mbox and saving every part that has a file name into a
folder of its own per message.
  save_attachments.py MBOX OUT_DIR
"""
import mailbox
import os
import sys

box, out = sys.argv[1], sys.argv[2]
for number, message in enumerate(mailbox.mbox(box), 1):
    folder = None
    for part in message.walk():
        name = part.get_filename()
        if not name:
            continue
        if folder is None:
            folder = os.path.join(out, str(number))
            os.mkdir(folder)
        with open(os.path.join(folder, os.path.basename(name) or "attachment"), "xb") as f:
            f.write(part.get_payload(decode=True) or b"")
