"""Checks that the texts which tell strandel-join's use say the same as its --help.

Usage: help-texts-in-step.py PROGRAM SOURCE_FOLDER

--help is the one home of the short form of each fact, in English and in Japanese:
- the exit statuses: README.md gives the English lines as they are; each entry of the manual
  page begins with the English line and each entry of 読んでね.txt with the Japanese one, and
  may explain more after it;
- the synopsis: the manual page and README.md give the English one, 読んでね.txt the Japanese;
- the options: the manual page (which also tells "--") and 読んでね.txt list the same ones;
- the messages: every message in Japanese that 読んでね.txt quotes alone is one of the program's.
The English and the Japanese --help list the same statuses, options and examples, and for each
status as many causes: the English after its ":", in its "(...)" or after its first ",",
separated by ",", the Japanese in its "（...）", separated by "、".
"""

import os
import re
import subprocess
import sys
from pathlib import Path

failures = []


def check(what, ok, details=""):
    if not ok:
        failures.append(f"{what}\n{details}".rstrip())


def english(text):
    return " ".join(text.split())


def japanese(text):
    # Japanese text breaks its lines anywhere, with no blank to mark the break.
    return "".join(text.split())


def help_text(program, locale):
    environment = dict(os.environ, LC_ALL=locale)
    result = subprocess.run([program, "--help"], env=environment, capture_output=True)
    if result.returncode != 0:
        sys.exit(f"{program} --help under {locale} exited {result.returncode}")
    return result.stdout.decode("utf-8").splitlines()


def manual_page(source):
    # One line per paragraph and no hyphenation, so that no break lands inside a sentence.
    result = subprocess.run(
        ["groff", "-man", "-Tutf8", "-rLL=2000n", "-rHY=0", "-P-cbou", str(source)],
        env=dict(os.environ, LC_ALL="C.UTF-8"),
        capture_output=True,
        check=True,
    )
    return result.stdout.decode("utf-8").splitlines()


def line_after(lines, heading):
    for index, line in enumerate(lines):
        if line.strip().startswith(heading):
            return index + 1
    return None


def indentation(line):
    return len(line) - len(line.lstrip())


def entries(lines, heading, name, join=english):
    """The entries "CODE  text" after the line that starts with heading: {code: text}."""
    start = line_after(lines, heading)
    check(f"{name} has a line starting with {heading!r}", start is not None)
    found = {}
    entry_indent = None
    code = None
    for line in lines[start or len(lines) :]:
        if not line.strip():
            continue
        match = re.match(r"^(\s*)(\d+)\s{2,}(\S.*)$", line)
        if match and entry_indent in (None, len(match.group(1))):
            entry_indent = len(match.group(1))
            code = match.group(2)
            found[code] = match.group(3)
        elif code is not None and indentation(line) > entry_indent:
            found[code] += " " + line.strip()
        else:
            break
    return {code: join(text) for code, text in found.items()}


def english_causes(text):
    listed = text.split(": ", 1)[1] if ": " in text else ""
    if not listed:
        match = re.search(r"\((.*)\)", text)
        listed = match.group(1) if match else ""
    if not listed:
        listed = text.split(", ", 1)[1] if ", " in text else ""
    return len(listed.split(", ")) if listed else 0


def japanese_causes(text):
    match = re.search(r"（(.*?)）", text)
    return len(match.group(1).split("、")) if match else 0


def options(lines, name):
    """The option names at the start of the lines of an option list: -y, --yes and the like."""
    names = set()
    for line in lines:
        match = re.match(r"^\s+(--?[a-z][a-z-]*|--)(?:, (--[a-z-]+))?(?:\s|$)", line)
        if match:
            names.update(n for n in match.groups() if n)
    check(f"{name} lists options", names)
    return names


def section(lines, start, stop):
    begin = line_after(lines, start)
    if begin is None:
        return []
    for end in range(begin, len(lines)):
        if stop(lines[end]):
            return lines[begin:end]
    return lines[begin:]


def block(lines, heading):
    """The lines after heading up to the first blank line."""
    return section(lines, heading, lambda line: not line.strip())


def starts_as_sentence(entry, short):
    """entry begins with short, whose first letter it may write in capitals."""
    return (entry[:1].lower() + entry[1:]).startswith(short)


def compare_entries(name, found, short, begins):
    check(
        f"{name} tells the exit statuses that --help tells",
        list(found) == list(short),
        f"  --help: {list(short)}\n  {name}: {list(found)}",
    )
    for code in short:
        if code in found:
            check(
                f"{name}, exit status {code}, begins with the --help line",
                begins(found[code], short[code]),
                f"  --help: {short[code]}\n  {name}: {found[code]}",
            )


class Texts:
    """Every text that tells strandel-join's use, as lines."""

    def __init__(self, program, source):
        self.help_en = help_text(program, "C.UTF-8")
        self.help_ja = help_text(program, "ja_JP.UTF-8")
        check("the Japanese --help is Japanese (is the locale ja_JP.UTF-8 there?)",
              self.help_ja and self.help_ja[0].startswith("使い方: "))
        self.page = manual_page(source / "cli" / "strandel-join.1.in")
        self.readme = (source / "README.md").read_text(encoding="utf-8").splitlines()
        readme_ja = (source / "release" / "readme-ja.txt").read_text(encoding="utf-8")
        # 読んでね.txt's part on strandel-join.exe.
        self.readme_ja = section(readme_ja.splitlines(), "■ コマンド プロンプトから使う",
                                 lambda line: line.startswith("■"))
        self.messages_cpp = (source / "cli" / "Messages.cpp").read_text(encoding="utf-8")


def page_section(page, heading):
    return section(page, heading, lambda line: line and not line[0].isspace())


def check_exit_statuses(texts):
    statuses_en = entries(texts.help_en, "Exit status:", "the English --help")
    statuses_ja = entries(texts.help_ja, "終了コード:", "the Japanese --help", japanese)
    check("the English --help tells exit statuses", statuses_en)
    check(
        "both --help texts tell the same exit statuses",
        list(statuses_en) == list(statuses_ja),
        f"  {list(statuses_en)}\n  {list(statuses_ja)}",
    )
    for code in statuses_en:
        if code in statuses_ja:
            check(
                f"both --help texts give exit status {code} as many causes",
                english_causes(statuses_en[code]) == japanese_causes(statuses_ja[code]),
                f"  {statuses_en[code]}\n  {statuses_ja[code]}",
            )
    compare_entries("README.md", entries(texts.readme, "Exit status:", "README.md"), statuses_en,
                    lambda entry, short: entry == short)
    compare_entries("the manual page", entries(texts.page, "EXIT STATUS", "the manual page"),
                    statuses_en, starts_as_sentence)
    compare_entries("読んでね.txt", entries(texts.readme_ja, "終了コード", "読んでね.txt", japanese),
                    statuses_ja, str.startswith)


def check_synopsis(texts):
    usage_en = english(texts.help_en[0].removeprefix("Usage: "))
    usage_ja = english(texts.help_ja[0].removeprefix("使い方: ")) if texts.help_ja else ""
    for name, lines, usage in (
        ("the manual page", page_section(texts.page, "SYNOPSIS"), usage_en),
        ("README.md", texts.readme, usage_en),
        ("読んでね.txt", texts.readme_ja, usage_ja),
    ):
        check(f"{name} gives the synopsis of --help", usage in map(english, lines),
              f"  --help: {usage}")


def check_options(texts):
    options_en = options(texts.help_en, "the English --help")
    for name, found in (
        ("the Japanese --help", options(texts.help_ja, "the Japanese --help")),
        ("the manual page",
         options(page_section(texts.page, "OPTIONS"), "the manual page") - {"--"}),
        ("読んでね.txt", options(texts.readme_ja, "読んでね.txt")),
    ):
        check(f"{name} lists the options of the English --help", found == options_en,
              f"  --help: {sorted(options_en)}\n  {name}: {sorted(found)}")


def check_quoted_messages(texts):
    # The Japanese messages of cli/Messages.cpp; a quote with a ":" shows a message's form.
    block_start = texts.messages_cpp[texts.messages_cpp.index("kJapanese") :]
    messages_ja = {japanese(text) for text in
                   re.findall(r'u8"([^"]*)"', block_start[: block_start.index("\n};")])}
    check("the Japanese messages are found", len(messages_ja) > 10, str(messages_ja))
    for quoted in re.findall(r"「([^」]*)」", "\n".join(texts.readme_ja)):
        quoted = japanese(quoted)
        if ":" not in quoted and any(ord(c) > 0x2FFF for c in quoted):
            check("読んでね.txt quotes a message of strandel-join", quoted in messages_ja,
                  f"  {quoted}")


def check_examples(texts):
    examples = [
        [english(re.split(r"\s{2,}", line.strip())[0]) for line in block(lines, heading)]
        for lines, heading in ((texts.help_en, "Examples:"), (texts.help_ja, "例:"))
    ]
    check("both --help texts give the same examples", examples[0] and examples[0] == examples[1],
          f"  {examples[0]}\n  {examples[1]}")


def main():
    texts = Texts(sys.argv[1], Path(sys.argv[2]))
    check_exit_statuses(texts)
    check_synopsis(texts)
    check_options(texts)
    check_quoted_messages(texts)
    check_examples(texts)
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
