#!/usr/bin/env python3
"""Checks a Windows program as a PE file: it imports only Windows' own DLLs
(system_dlls.txt), asks for ASLR with high entropy (DYNAMIC_BASE,
HIGH_ENTROPY_VA) and DEP (NX_COMPAT), has no section both writable and
executable, carries no time stamp (0), so two builds give the same bytes,
and holds none of the build machine's folders given with --absent (the
source and build folders, the libraries' cache, the user's home), in UTF-8
or UTF-16 and with either kind of slash, so that where and by whom it was
built changes none of its bytes. Prints the DLLs it imports.

Usage: check_pe.py [--absent FOLDER]... PROGRAM.exe [ALLOWED_DLLS_FILE]
"""
import argparse
import pathlib
import sys

import pefile

IMAGE_FILE_MACHINE_AMD64 = 0x8664
DLL_CHARACTERISTICS = {
    "DYNAMIC_BASE": 0x0040,
    "HIGH_ENTROPY_VA": 0x0020,
    "NX_COMPAT": 0x0100,
}
SCN_MEM_EXECUTE = 0x20000000
SCN_MEM_WRITE = 0x80000000


def allowed_dlls(path):
    names = set()
    for line in pathlib.Path(path).read_text().splitlines():
        line = line.split("#", 1)[0].strip().lower()
        if line:
            names.add(line)
    return names


def spellings_of(folder):
    """The byte strings a folder's path may be written as in a program."""
    folder = folder.rstrip("/")
    spellings = set()
    for text in (folder, folder.replace("/", "\\")):
        for encoding in ("utf-8", "utf-16-le"):
            spellings.add(text.encode(encoding))
    return spellings


def folders_in(data, folders):
    """The folders of FOLDERS whose path occurs in DATA. The root, which
    every absolute path begins with, is no folder to look for."""
    return [folder for folder in folders if folder.rstrip("/")
            and any(spelling in data for spelling in spellings_of(folder))]


def problems_of(pe, allowed):
    problems = []
    if pe.FILE_HEADER.Machine != IMAGE_FILE_MACHINE_AMD64:
        problems.append(f"machine {pe.FILE_HEADER.Machine:#x}, not x86-64")
    imported = sorted({entry.dll.decode("ascii").lower()
                       for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])})
    delayed = sorted({entry.dll.decode("ascii").lower()
                      for entry in getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])})
    print("imports: " + ", ".join(imported))
    if delayed:
        print("delay-loaded imports: " + ", ".join(delayed))
    for dll in imported + delayed:
        if dll not in allowed:
            problems.append(f"imports {dll}, which is not one of Windows' own DLLs")
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    for name, bit in DLL_CHARACTERISTICS.items():
        if not flags & bit:
            problems.append(f"{name} is not set")
    for section in pe.sections:
        characteristics = section.Characteristics
        if characteristics & SCN_MEM_EXECUTE and characteristics & SCN_MEM_WRITE:
            name = section.Name.rstrip(b"\0").decode("ascii", "replace")
            problems.append(f"section {name} is both writable and executable")
    if pe.FILE_HEADER.TimeDateStamp != 0:
        problems.append(f"time stamp {pe.FILE_HEADER.TimeDateStamp}, not 0")
    debug = getattr(pe, "DIRECTORY_ENTRY_DEBUG", [])
    for entry in debug:
        if entry.struct.TimeDateStamp != 0:
            problems.append(f"debug directory time stamp {entry.struct.TimeDateStamp}, not 0")
    return problems


def main():
    parser = argparse.ArgumentParser(usage=__doc__.rsplit("Usage: ", 1)[1].strip())
    parser.add_argument("--absent", action="append", default=[], metavar="FOLDER")
    parser.add_argument("program")
    parser.add_argument("allowed", nargs="?",
                        default=pathlib.Path(__file__).with_name("system_dlls.txt"))
    arguments = parser.parse_args()
    program = arguments.program
    pe = pefile.PE(program, fast_load=False)
    problems = problems_of(pe, allowed_dlls(arguments.allowed))
    data = pathlib.Path(program).read_bytes()
    for folder in folders_in(data, arguments.absent):
        problems.append(f"holds the path of {folder}")
    for problem in problems:
        print(f"{program}: {problem}")
    if problems:
        sys.exit(1)
    print(f"{program}: x86-64, only Windows' own DLLs, ASLR (high entropy), DEP, "
          "no writable and executable section, no time stamp, none of the "
          f"{len(arguments.absent)} folders of the build machine")


if __name__ == "__main__":
    main()
