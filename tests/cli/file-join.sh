#!/usr/bin/env bash
# The join into a file next to FILE, with the completion text on stdout, and the operands that
# start with "-".
source "$(dirname "$0")/support.sh"

printf 'a\nb\r\nc\n' >list.txt
run 2 list.txt
expect "join exits 0" "$status" 0
expect "completion on stdout" "$out" "Joining finished: listJ.txt"
expect "nothing on stderr" "$err" ""
expect "joined bytes" "$(bytes listJ.txt)" "$(printf 'a,b\r\nc,' >x; bytes x)"
language=ja
run -y 2 list.txt
expect "completion in Japanese" "$out" "連結が終わりました: listJ.txt"
language=en

# A "-" starts an option only where no operand could start so: a minus sign before a digit is a
# negative count, and "-" alone is standard input; a file named "-" is ./-.
printf 'a\nb\n' >./-
run -y 2 ./-
expect "the file - is given as ./-" "$status" 0
expect "the file ./- is joined" "$(bytes ./-J)" "$(printf 'a,b\r\n' >x; bytes x)"
if every_case; then
    printf 'x\ny\n' >list.txt
    run -y -2 list.txt
    expect "a bare negative count is a count" "$status" 0
    expect "a bare negative count joins all" "$(cat listJ.txt)" "x,y,"
    run -2 -y list.txt
    expect "options may follow a bare negative count" "$status" 0
    run -x2 list.txt
    expect "a minus sign before a letter starts an option" "$status" 2
fi

report_checks
