#!/usr/bin/env python3
"""Writes a Windows icon file holding the given PNG pictures as they are
(icons of Windows Vista and later may hold PNG data for any size).
Usage: make_ico.py OUT.ico PICTURE.png..."""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("not a PNG picture")
    return struct.unpack(">II", data[16:24])


def main():
    out, pictures = sys.argv[1], sys.argv[2:]
    blobs = [open(path, "rb").read() for path in pictures]
    header = struct.pack("<HHH", 0, 1, len(blobs))
    entries = b""
    offset = 6 + 16 * len(blobs)
    for blob in blobs:
        width, height = png_size(blob)
        # 256 is written as 0; colour count 0, planes 1, 32 bits a pixel.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                               len(blob), offset)
        offset += len(blob)
    with open(out, "wb") as ico:
        ico.write(header + entries + b"".join(blobs))


main()
