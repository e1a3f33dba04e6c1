#!/usr/bin/python3
"""Writes an mbox of one message per application file, each attached in
base64 as velmoran.app under a short text, as a mail client sends it:
  make_mbox.py OUT.mbox APP_FILE...
"""
import email.message
import email.policy
import email.utils
import os
import sys

out, files = sys.argv[1], sys.argv[2:]
with open(out, "wb") as box:
    for number, path in enumerate(files, 1):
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
        box.write(b"From applicant@example.org Thu Nov 14 22:13:20 2023\n")
        box.write(message.as_bytes().replace(b"\r\n", b"\n"))
        box.write(b"\n")
