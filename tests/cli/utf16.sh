#!/usr/bin/env bash
# Text saved as UTF-16 with its byte-order mark is joined in its units, in either byte order:
# 上 (U+4E0A) is stored with the byte of LF, and a line end is the unit U+000A.
source "$(dirname "$0")/support.sh"

for order in LE BE; do
    mark=$(if [ $order = LE ]; then echo '\xff\xfe'; else echo '\xfe\xff'; fi)
    { printf "$mark"; printf '上\t1\r\nb\n' | iconv -f UTF-8 -t UTF-16$order; } >utf16.txt
    run -y 2 utf16.txt
    expect "UTF-16$order exits 0" "$status" 0
    joined=$({ printf "$mark"; printf '上\t1,b\r\n' | iconv -f UTF-8 -t UTF-16$order; } >x; bytes x)
    expect "UTF-16$order joined in units" "$(bytes utf16J.txt)" "$joined"
    # The filter reads what a pipe hands it, in pieces of any size: the same join.
    cat utf16.txt | env $(language_environment) $runner "$program" 2 >out.raw 2>err.raw
    expect "UTF-16$order through a pipe exits 0" "$?" 0
    expect "UTF-16$order through a pipe joined in units" "$(bytes out.raw)" "$joined"
    input=utf16.txt stdout=filtered.raw run 2
    expect "UTF-16$order from a file through the filter" "$(bytes filtered.raw)" "$joined"
done

report_checks
