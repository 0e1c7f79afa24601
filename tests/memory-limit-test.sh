#!/usr/bin/env bash
# A join of several blocks each way runs within 16 MiB of address space, under the usual stack
# limit of 8 MiB, and writes what it writes without the limit.
# usage: memory-limit-test.sh STRANDEL_JOIN
set -euo pipefail
join="$1"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT

awk 'BEGIN { for (i = 0; i < 200000; i++) printf "line %d of the input%s\n", i, (i % 3 ? "" : "\r") }' \
    >"$folder/list.txt"
"$join" -y 3 "$folder/list.txt" >/dev/null
mv "$folder/listJ.txt" "$folder/expected.txt"

status=0
(ulimit -s 8192 && ulimit -v 16384 && exec "$join" -y 3 "$folder/list.txt") \
    >"$folder/stdout" 2>"$folder/stderr" || status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: the join within 16 MiB of address space ended with $status:" >&2
    cat "$folder/stderr" >&2
    exit 1
fi
if ! cmp -s "$folder/listJ.txt" "$folder/expected.txt"; then
    echo "FAIL: the join within 16 MiB of address space wrote other bytes" >&2
    exit 1
fi
echo "PASS: a join of $(wc -c <"$folder/list.txt") bytes within 16 MiB of address space"
