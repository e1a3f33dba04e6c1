#!/usr/bin/env python3
"""Writes a zip of the given files, flat, in the order given, every entry
dated SOURCE_DATE_EPOCH (UTC; 1980-01-01 when unset or earlier) with the
same attributes, so that the same files always give the same bytes.

Usage: make-zip.py OUT.zip FILE...
"""
import os
import pathlib
import sys
import time
import zipfile


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or 0)
    stamp = max(time.gmtime(epoch)[:6], (1980, 1, 1, 0, 0, 0))
    partial = out.with_name(out.name + ".partial")
    with zipfile.ZipFile(partial, "w") as archive:
        for name in sys.argv[2:]:
            path = pathlib.Path(name)
            entry = zipfile.ZipInfo(path.name, date_time=stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 0  # MS-DOS: attributes as Windows reads them
            entry.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE
            archive.writestr(entry, path.read_bytes(), compresslevel=9)
    partial.replace(out)


if __name__ == "__main__":
    main()
