#!/usr/bin/env bash
# Standard input to standard output: the same join, no file, no question, no completion text.
source "$(dirname "$0")/support.sh"

printf 'a\nb\r\nc\n' >list.txt
# The files of the checks themselves are there before the listing that the filter must not
# change.
: >out.raw && : >err.raw && : >x
before=$(ls)
for operands in "2" "2 -"; do
    input=list.txt run $operands
    expect "filter ($operands) exits 0" "$status" 0
    expect "filter ($operands) writes the join" "$(bytes out.raw)" "$(printf 'a,b\r\nc,' >x; bytes x)"
    expect "filter ($operands) says nothing" "$err" ""
done
expect "the filter makes no file" "$(ls)" "$before"
printf 'a\nb\nc\n' | env $(language_environment) $runner "$program" 3 >out.raw 2>err.raw
expect "a pipe as standard input" "$(bytes out.raw)" "$(printf 'a,b,c\r\n' >x; bytes x)"
# Several MiB, past many buffers of standard input and output, from a file and from a pipe that
# hands them on in pieces of its own size: the bytes of the join into a file.
awk 'BEGIN { for (i = 0; i < 300000; i++) printf "line %d\r\n", i; printf "end" }' >many.txt
run -y 3 many.txt
for source in file pipe; do
    if [ $source = file ]; then
        input=many.txt stdout=filtered.raw run 3
    else
        cat many.txt | env $(language_environment) $runner "$program" 3 >filtered.raw 2>err.raw
    fi
    expect "a large input from a $source is joined as into a file" \
        "$(cmp -s filtered.raw manyJ.txt && echo same)" same
done
if every_case; then
    input=list.txt run ""
    expect "the filter's empty count exits 1" "$status" 1
    expect "the filter's empty count says so" "$err" "strandel-join: COUNT is empty"
fi
input=list.txt stdout=/dev/full run 2
expect "the filter's write failure exits 3" "$status" 3
expect "the filter's write failure says so" "$err" \
    "strandel-join: standard output: No space left on device"
if [ -z "$windows" ]; then
    input=. run 2
    expect "the filter's read failure exits 3" "$status" 3
    expect "the filter's read failure says so" "$err" "strandel-join: standard input: Is a folder"
    # Constant memory: a line of 64 MiB needs no more than a line of 1 MiB. (AddressSanitizer's
    # frames for finding stack use after return, made as the calls come, are not the join's.)
    peak() {
        head -c "$1" /dev/zero | tr '\0' x |
            ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_stack_use_after_return=0 \
                /usr/bin/time -f %M "$program" 1 2>&1 >/dev/null
    }
    small=$(peak 1M) && large=$(peak 64M)
    expect "the filter joins in constant memory ($small KiB, then $large KiB)" \
        "$((large - small < 4096))" 1
fi

report_checks
