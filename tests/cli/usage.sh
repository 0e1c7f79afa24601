#!/usr/bin/env bash
# The count, the usage errors, --help and --version.
source "$(dirname "$0")/support.sh"

# The count: empty is refused, every other text is read as the window reads it.
printf 'a\nb\n' >list.txt
if every_case; then
    run "" list.txt
    expect "empty count exits 1" "$status" 1
    expect "empty count message" "$err" "strandel-join: COUNT is empty"
fi
language=ja
run "" list.txt
expect "empty count in Japanese" "$err" "strandel-join: 行数が空です"
language=en

# Usage errors: what is wrong, the usage line, where to read more; exit 2.
while IFS='|' read -r arguments problem; do
    every_case || [ -z "$arguments" ] || continue
    run $arguments
    expect "usage error '$arguments' exits 2" "$status" 2
    expect "usage error '$arguments' says why" "$err" "strandel-join: $problem
Usage: strandel-join [-y|--yes] [-n|--no] COUNT [FILE]
Try 'strandel-join --help' for more information."
done <<'CASES'
|missing COUNT
--frobnicate 1 list.txt|unknown option '--frobnicate'
-y -n 1 list.txt|-y and -n cannot be given together
-n --yes 1 list.txt|-y and -n cannot be given together
1 list.txt more.txt|extra operand 'more.txt'
CASES
language=ja
run 1 a b
expect "a usage error in Japanese" "$err" "strandel-join: 余分な引数 'b' があります
使い方: strandel-join [-y|--yes] [-n|--no] 行数 [ファイル]
詳しくは strandel-join --help で表示される使い方を見てください。"
language=en

# --help: on stdout, in the language of the messages, everything a user needs.
run --help
expect "--help exits 0" "$status" 0
expect "--help starts with the synopsis" "$(printf '%s\n' "$out" | head -1)" \
    "Usage: strandel-join [-y|--yes] [-n|--no] COUNT [FILE]"
for part in "  -y, --yes" "  -n, --no" "      --help" "      --version" "COUNT is read" \
    'named like it with "J"' "the question whether to replace it" "Exit status:" "  3  " \
    "UTF-16 byte-order mark" "Examples:" "strandel-join 2 <list.txt >pairs.txt"; do
    expect "--help tells '$part'" "$(printf '%s\n' "$out" | grep -cF -- "$part")" 1
done
language=ja
run --help
expect "--help in Japanese" "$(printf '%s\n' "$out" | head -1)" \
    "使い方: strandel-join [-y|--yes] [-n|--no] 行数 [ファイル]"
language=en
run --version
expect "--version" "$out" "$version"

report_checks
