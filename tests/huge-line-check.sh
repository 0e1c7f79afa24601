#!/usr/bin/env bash
# Joins a file that is one line of 2 GiB with strandel-join, and checks that the bytes come out
# identical and that the join needs no more memory than for a short line. Not part of the test
# run: it writes about 4 GiB and takes minutes.
# Usage: huge-line-check.sh PROGRAM [FOLDER]   (FOLDER, /tmp by default, needs 4.1 GiB free)
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d "${2:-/tmp}/strandel-huge-XXXXXX")
trap 'rm -rf "$work"' EXIT
size=$((2 * 1024 * 1024 * 1024))
max_resident_kib=65536

# One line without LF, its lone CRs falling on every kind of block boundary.
(set +o pipefail; yes $'abcdefg\r' | tr -d '\n' | head -c "$size") >"$work/line.txt"
/usr/bin/time -v "$program" 1 "$work/line.txt" 2>"$work/time.txt"
grep -E 'Elapsed|Maximum resident' "$work/time.txt"
resident_kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")

# The output is the line itself, then one CR LF.
expected=$({ cat "$work/line.txt"; printf '\r\n'; } | sha256sum | cut -d' ' -f1)
actual=$(sha256sum <"$work/lineJ.txt" | cut -d' ' -f1)
if [ "$expected" != "$actual" ]; then
    echo "FAIL: the output differs from the line and CR LF"
    exit 1
fi
if [ "$resident_kib" -ge "$max_resident_kib" ]; then
    echo "FAIL: $resident_kib KiB resident, more than $max_resident_kib KiB"
    exit 1
fi
echo "OK: 2 GiB line joined with identical bytes, at most $resident_kib KiB resident"
