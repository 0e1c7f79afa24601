#!/usr/bin/env bash
# Progress: one line, written over, on a terminal only, cleared at the end; the joined bytes
# are those of a join without it. A join shows it once it has run for a second; these checks set
# that second to nothing through the program's hook for tests, so that a join of a few blocks
# shows it, however quick.
source "$(dirname "$0")/support.sh"

# The second holds where the hook is not set: a join of a few bytes shows nothing.
printf 'a\nb\n' >list.txt
on_terminal "$(command_line 1) <list.txt >joined.txt"
expect "a quick join shows no progress" "$(printf '%s' "$screen" | grep -c 'B/s')" 0

export STRANDEL_PROGRESS_DELAY_MS=0
# Lines handed on through a pipe in pieces of 64 KiB.
head -c 65536 /dev/zero | tr '\0' x | fold -w 31 >piece.txt
for _ in {1..30}; do cat piece.txt; done >lines.txt
input=lines.txt stdout=expected.txt run 1
expect "the join of the lines without a terminal exits 0" "$status" 0
piped_join="cat lines.txt | $(command_line 1)"
on_terminal "$piped_join >joined.txt"
expect "a join shows its progress" "$(printf '%s' "$screen" | grep -q 'B/s' && echo shown)" shown
expect "the bytes of the join that showed progress" \
    "$(cmp joined.txt expected.txt 2>&1 && echo same)" same
if [ -z "$windows" ]; then
    cr=$'\r'
    expect "the progress line is cleared at the end" \
        "$([[ $screen =~ $cr$'\e'\[J$ ]] && echo cleared || printf "%q" "$screen")" cleared
    on_terminal "$piped_join"
    expect "no progress through the joined text on the terminal" \
        "$(printf '%s' "$screen" | grep -c 'B/s')" 0
fi
# An input of known size: its share in percent.
for _ in {1..16}; do cat piece.txt; done >sized.txt
on_terminal "$(command_line 1) <sized.txt >/dev/null"
expect "the progress of an input of known size" "$(printf '%s' "$screen" |
    grep -cE '[0-9]+%  [0-9.]+ (B|KiB|MiB) / 1\.0 MiB  [0-9.]+ (B|KiB|MiB|GiB)/s')" 1
on_terminal "$piped_join 2>progress.txt >joined.txt"
expect "no progress where standard error is no terminal" "$(cat progress.txt)" ""

report_checks
