#!/usr/bin/env python3
"""Packs the Windows release: OUT_DIR/Strandel-VERSION-win32.zip and its .sha256 line.

    pack-release.py VERSION OUT_DIR STRANDEL_EXE JOIN_EXE

The zip holds one folder, Strandel-VERSION, with the two programs, the Japanese readme and the
license. The texts become what Notepad on a Japanese Windows reads: code page 932 with CR LF.
The same inputs give the same zip, byte for byte: the entries come in a fixed order, with fixed
attributes and one time for all, SOURCE_DATE_EPOCH (the commit's time in scripts/release.sh) or
else 1980-01-01, the earliest time a zip can hold.
"""

import hashlib
import os
import re
import struct
import sys
import time
import zlib
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
README_NAME = "読んでね.txt"

UTF8_NAME_FLAG = 0x0800
ZIP_VERSION = 20  # 2.0: deflate and folders
# Made on Unix: Info-ZIP's unzip takes the names of entries made on MS-DOS for code page 437
# whatever their flag says; Windows reads the UTF-8 flag and the MS-DOS attribute byte either way.
MADE_BY_UNIX = 3 << 8
# Unix mode in the high half, MS-DOS attributes in the low byte.
FOLDER_ATTRIBUTES = (0o40755 << 16) | 0x10
FILE_ATTRIBUTES = (0o100644 << 16) | 0x20
PROGRAM_ATTRIBUTES = (0o100755 << 16) | 0x20


def windows_text(path, version):
    """The UTF-8, LF text at PATH as code page 932 with CR LF, @VERSION@ filled in."""
    text = path.read_text(encoding="utf-8")
    if "\r" in text or not text.endswith("\n"):
        sys.exit(f"{path}: lines must end in LF alone, the last one too")
    text = text.replace("@VERSION@", version)
    # Strict: a character that code page 932 lacks stops the release instead of becoming "?".
    return text.replace("\n", "\r\n").encode("cp932")


def dos_time(epoch):
    """Date and time fields of a zip entry: UTC, two-second steps, 1980 at the earliest."""
    t = time.gmtime(max(epoch, 315532800))
    return ((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2),
            ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday)


def write_zip(path, entries, epoch):
    """Writes ENTRIES, (name, attributes, bytes or None for a folder) in that order, as a zip
    at PATH."""
    mod_time, mod_date = dos_time(epoch)
    body = bytearray()
    directory = bytearray()
    for name, attributes, data in entries:
        encoded = name.encode("utf-8")
        if data is None:
            method, packed, crc, size = 0, b"", 0, 0
        else:
            compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
            method, packed = 8, compressor.compress(data) + compressor.flush()
            crc, size = zlib.crc32(data), len(data)
        fields = (ZIP_VERSION, UTF8_NAME_FLAG, method, mod_time, mod_date, crc, len(packed), size,
                  len(encoded), 0)
        offset = len(body)
        body += struct.pack("<IHHHHHIIIHH", 0x04034B50, *fields) + encoded + packed
        directory += struct.pack("<IH", 0x02014B50, MADE_BY_UNIX | ZIP_VERSION)
        directory += struct.pack("<HHHHHIIIHH", *fields)
        directory += struct.pack("<HHHII", 0, 0, 0, attributes, offset) + encoded
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(directory),
                      len(body), 0)
    path.write_bytes(bytes(body + directory + end))


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: pack-release.py VERSION OUT_DIR STRANDEL_EXE JOIN_EXE")
    version, out_dir, strandel_exe, join_exe = sys.argv[1:]
    if not re.fullmatch(r"\d+(\.\d+)*", version):
        sys.exit(f"not a version: {version!r}")
    folder = f"Strandel-{version}/"
    entries = [
        (folder, FOLDER_ATTRIBUTES, None),
        (folder + "Strandel.exe", PROGRAM_ATTRIBUTES, Path(strandel_exe).read_bytes()),
        (folder + "strandel-join.exe", PROGRAM_ATTRIBUTES, Path(join_exe).read_bytes()),
        (folder + README_NAME, FILE_ATTRIBUTES,
         windows_text(TOP / "release" / "readme-ja.txt", version)),
        (folder + "LICENSE.txt", FILE_ATTRIBUTES, windows_text(TOP / "LICENSE", version)),
    ]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))

    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    zip_path = out / f"Strandel-{version}-win32.zip"
    write_zip(zip_path, entries, epoch)
    digest = hashlib.sha256(zip_path.read_bytes()).hexdigest()
    # The line sha256sum writes, and sha256sum -c reads, beside the zip.
    (out / (zip_path.name + ".sha256")).write_text(f"{digest}  {zip_path.name}\n")
    print(f"{zip_path}\nsha256 {digest}")


if __name__ == "__main__":
    main()
