#!/usr/bin/env bash
# Every write to stdout and stderr is checked: a failure is exit 3 with a message.
source "$(dirname "$0")/support.sh"

printf 'a\nb\n' >list.txt
stdout=/dev/full run -y 2 list.txt
expect "a failed completion text exits 3" "$status" 3
expect "a failed completion text says so" "$err" "strandel-join: standard output: No space left on device"
expect "the join is whole all the same" "$(bytes listJ.txt)" "$(printf 'a,b\r\n' >x; bytes x)"
stdout=/dev/full run --help
expect "--help on a full device exits 3" "$status" 3
stderr=/dev/full run 1 missing.txt
expect "a message that cannot be written exits 3" "$status" 3

report_checks
