#!/usr/bin/env python3
"""Checks the Windows release zip as a Windows user gets it, without running anything:
    check-package.py ZIP VERSION STRANDEL_EXE JOIN_EXE SOURCE_FOLDER BUILD_FOLDER...
the .sha256 line beside it, the names and their UTF-8 flag, the programs (those given, with no
link time and neither folder in them), and the two texts: code page 932 or ASCII, CR LF; the
readme explains every text of the window that the sources hold. With SOURCE_DATE_EPOCH set, every
entry carries that time."""

import hashlib
import os
import re
import struct
import sys
import time
import zipfile
from pathlib import Path

UTF8_NAME_FLAG = 0x0800


def window_texts(sources):
    """What the window shows and asks, as the readme must explain it: the status texts and the
    question of the program's sources, and the first text of the status control."""
    texts = re.findall(r'^constexpr char k\w+\[\] = "([^"]+)";$',
                       (sources / "command/StatusTexts.h").read_text(encoding="utf-8"), re.M)
    hint = re.search(r'CONTROL "([^"]+)", IDC_STATUS_TEXT,',
                     (sources / "res/Strandel.rc").read_text(encoding="utf-8"))
    return texts + [hint.group(1)] if texts and hint else []


failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def check_crlf(name, data):
    expect(data.endswith(b"\r\n") and b"\r" not in data.replace(b"\r\n", b"") and
           b"\n" not in data.replace(b"\r\n", b""), f"{name}: every line ends in CR LF")


def pe_time_stamp(program):
    """The link time in the PE header of PROGRAM, or None where it has no PE header."""
    if len(program) < 0x40:
        return None
    header = struct.unpack_from("<I", program, 0x3C)[0]
    if program[header:header + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<I", program, header + 8)[0]


def main():
    zip_path, version, strandel_exe, join_exe, sources = sys.argv[1:6]
    build_folders = sys.argv[5:]
    zip_path = Path(zip_path)
    zip_bytes = zip_path.read_bytes()
    expect(zip_path.name == f"Strandel-{version}-win32.zip", f"zip name {zip_path.name}")
    sha_line = Path(str(zip_path) + ".sha256").read_text()
    expect(sha_line == f"{hashlib.sha256(zip_bytes).hexdigest()}  {zip_path.name}\n",
           f"sha256sum line: {sha_line!r}")

    folder = f"Strandel-{version}/"
    names = [folder, folder + "Strandel.exe", folder + "strandel-join.exe",
             folder + "読んでね.txt", folder + "LICENSE.txt"]
    with zipfile.ZipFile(zip_path) as archive:
        expect(archive.testzip() is None, "every entry reads back with its CRC")
        entries = archive.infolist()
        expect([e.filename for e in entries] == names,
               f"entries {[e.filename for e in entries]}")
        for entry in entries:
            expect(entry.flag_bits & UTF8_NAME_FLAG, f"{entry.filename}: the UTF-8 name flag")
        times = {e.date_time for e in entries}
        expect(len(times) == 1, "one time for every entry")
        if "SOURCE_DATE_EPOCH" in os.environ:
            # Zip times are UTC here, in steps of two seconds.
            t = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))
            expected = (t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec // 2 * 2)
            expect(times == {expected}, f"the time of SOURCE_DATE_EPOCH, {expected}: {times}")
        contents = {e.filename[len(folder):]: archive.read(e) for e in entries[1:]}

    for name, built in (("Strandel.exe", strandel_exe), ("strandel-join.exe", join_exe)):
        program = contents.get(name, b"")
        expect(program == Path(built).read_bytes(), f"{name} is the program built")
        expect(pe_time_stamp(program) == 0, f"{name}: no link time in the PE header")
        for build_folder in build_folders:
            expect(build_folder.encode() not in program, f"{name} names {build_folder}")

    readme = contents.get("読んでね.txt", b"")
    check_crlf("読んでね.txt", readme)
    try:
        text = readme.decode("cp932")
    except UnicodeDecodeError as error:
        text = ""
        failures.append(f"読んでね.txt is not code page 932: {error}")
    expect(text.startswith(f"Strandel {version}：テキストファイルの N 行ずつを 1 行に連結するツール\r\n"),
           f"readme's first line: {text.splitlines()[:1]}")
    expect("@VERSION@" not in text, "the version is filled in")
    texts = window_texts(Path(sources))
    expect(texts, f"the window's texts in {sources}")
    for window_text in texts:
        # "%1" and "%2" stand for a number or a name, which the readme gives as an example.
        pattern = "".join(".+?" if re.fullmatch(r"%\d", piece) else re.escape(piece)
                          for piece in re.split(r"(%\d)", window_text))
        expect(re.search(pattern, text), f"the readme explains 「{window_text}」")

    license_text = contents.get("LICENSE.txt", b"")
    check_crlf("LICENSE.txt", license_text)
    expect(license_text.isascii() and license_text.startswith(b"MIT License\r\n") and
           b"Copyright (c) 2026 the Strandel developers\r\n" in license_text, "LICENSE.txt")

    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
