"""Checks that the texts which tell the window's use quote the window as it is.

Usage: window-texts-in-step.py SOURCE_FOLDER

- 読んでね.txt lists no message that the program lacks, and explains every failure report in
  its list of message boxes (that it explains every status text and the question, the release
  check sees to, in tests/release/check-package.py);
- every sentence in Japanese that README.md quotes is one that the program shows;
- README.md's English and Japanese sections for Windows users name the same files and commands
  and quote the same Japanese texts.
"""

import re
import sys
from pathlib import Path

failures = []


def check(what, ok, details=""):
    if not ok:
        failures.append(f"{what}\n{details}".rstrip())


def literals(path):
    """The string literals of a source file, its #include lines and comments left out."""
    text = re.sub(r"(?m)^\s*#\s*include.*$", "", path.read_text(encoding="utf-8"))
    tokens = re.findall(r'"((?:[^"\\]|\\.)*)"|//[^\n]*|/\*.*?\*/', text, re.S)
    return [token for token in tokens if token]


def quotes(pattern, text):
    """What text quotes, each quote on one line, as the reader reads it; a pattern may hold one
    group for each kind of quote."""
    found = ["".join(groups) if isinstance(groups, tuple) else groups
             for groups in re.findall(pattern, text)]
    return [one_line(quote) for quote in found]


def one_line(text):
    """text with its line breaks taken out: Japanese breaks a line between any two of its
    characters with no blank to mark the break, other text at a blank."""
    joined = ""
    for line in text.split("\n"):
        line = " ".join(line.split())
        if joined and line:
            wide = has_japanese(joined[-1]) and has_japanese(line[0])
            joined += "" if wide else " "
        joined += line
    return joined


# Japanese quotes: 「...」, and 『...』 around a text that holds 「...」 itself.
JAPANESE_QUOTE = r"『([^』]+)』|「([^「」]+)」"


def section(lines, heading):
    """The lines after the one that starts with heading, up to the next heading of its kind."""
    mark = heading.split()[0]
    for start, line in enumerate(lines):
        if line.startswith(heading):
            rest = lines[start + 1 :]
            for end, later in enumerate(rest):
                if later.split(" ", 1)[0] == mark:
                    return rest[:end]
            return rest
    check(f"a section {heading!r}", False)
    return []


def listed(lines):
    """The entries of a list of texts: lines indented by two, each followed by its meaning."""
    return [
        line.strip()
        for line in lines
        if re.match(r"^  \S", line) and "  " not in line.strip()
    ]


def pattern(literal):
    """What the window shows of a literal: "%1" and "%2" stand for a number or a name, and a
    literal that ends in a blank is completed by a figure, the share or the megabytes read."""
    pieces = re.split(r"(%\d)", literal)
    found = "".join(".+?" if re.fullmatch(r"%\d", piece) else re.escape(piece) for piece in pieces)
    return found + (r"[\d,]+(?:%| MB)" if literal.endswith(" ") else "")


def has_japanese(text):
    return any(ord(c) > 0x2FFF for c in text)


def main():
    source = Path(sys.argv[1])
    status_texts = literals(source / "command" / "StatusTexts.h")
    window_texts = set(status_texts) | set(literals(source / "res" / "Strandel.rc"))
    shown_patterns = [pattern(text) for text in window_texts]

    def shown(text):
        return any(re.fullmatch(p, text) for p in shown_patterns)

    reports = set(literals(source / "toolkit" / "files" / "Exceptions.h")) | set(
        literals(source / "toolkit" / "files" / "Exceptions.cpp")
    )
    check("the status texts are found", len(status_texts) > 3, str(status_texts))

    readme_ja = (source / "release" / "readme-ja.txt").read_text(encoding="utf-8").splitlines()
    messages = section(readme_ja, "■ 表示されるメッセージ")
    for text in listed(messages):
        check("読んでね.txt lists a message that the window shows", shown(text), f"  {text}")

    boxes = section(readme_ja, "■ エラーのメッセージボックス")
    entries = listed(boxes)
    for text in entries:
        # <パス> stands for the file's full path, which the program puts between its texts.
        check("読んでね.txt lists a message box that the program shows",
              all(part in reports for part in text.split("<パス>")), f"  {text}")
    for text in reports - {"."}:
        check("読んでね.txt explains every failure report",
              any(text in entry.split("<パス>") for entry in entries), f"  {text}")

    readme = (source / "README.md").read_text(encoding="utf-8")
    quoted = quotes(r'"([^"]+)"', readme) + quotes(JAPANESE_QUOTE, readme)
    for text in quoted:
        if has_japanese(text) and text.endswith("。"):
            check("README.md quotes a sentence that the window shows", shown(text), f"  {text}")

    lines = readme.splitlines()
    english = "\n".join(section(lines, "## On Windows"))
    japanese = "\n".join(section(lines, "## 日本語"))
    for kind, pattern_en, pattern_ja in (
        ("files and commands", r"`([^`]+)`", r"`([^`]+)`"),
        ("Japanese texts", r'"([^"]+)"', JAPANESE_QUOTE),
    ):
        found_en = {t for t in quotes(pattern_en, english) if kind[0] == "f" or has_japanese(t)}
        found_ja = {t for t in quotes(pattern_ja, japanese) if kind[0] == "f" or has_japanese(t)}
        check(f"README.md's English and Japanese sections name the same {kind}",
              found_en and found_en == found_ja,
              f"  only in English: {sorted(found_en - found_ja)}\n"
              f"  only in Japanese: {sorted(found_ja - found_en)}")

    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
