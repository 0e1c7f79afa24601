#!/usr/bin/env bash
# The question whether to replace an output that exists: answered by -y and -n, on a terminal,
# or No without either; and what other programs do to the files meanwhile.
source "$(dirname "$0")/support.sh"

# Without a terminal and without a flag the answer is No.
printf 'a\nb\r\nc\n' >list.txt
run 2 list.txt
printf 'x\n' >list.txt
run 2 list.txt
expect "no terminal, no flag: answer No" "$status" 1
expect "output kept after No" "$(bytes listJ.txt)" "$(printf 'a,b\r\nc,' >x; bytes x)"
expect "why nothing was written" "$err" "strandel-join: listJ.txt: exists, left as it is (-y replaces it)"
if every_case; then
    run -n 2 list.txt
    expect "-n declines" "$status" 1
    expect "-n says why" "$err" "strandel-join: listJ.txt: exists, left as it is (-y replaces it)"
fi
language=ja
run -n 2 list.txt
expect "-n says why in Japanese" "$err" "strandel-join: listJ.txt: すでにあるので、そのままにしました（-y で上書きします）"
language=en
run --yes -- -2 list.txt
expect "-y overwrites" "$status" 0
expect "negative count joins all" "$(cat listJ.txt)" "x,"
if [ -z "$windows" ]; then
    # Asked on a terminal, answered there.
    printf 'a\nb\n' >asked.txt && printf 'old\n' >askedJ.txt
    for answer in n y; do
        screen=$(printf '%s\n' "$answer" | script -qec "$(command_line 2 asked.txt)" /dev/null)
        expect "the question names the file" \
            "$(printf '%s' "$screen" | grep -cF "strandel-join: overwrite 'askedJ.txt'? [y/N] ")" 1
    done
    expect "the answer y replaces the file" "$(bytes askedJ.txt)" "$(printf 'a,b\r\n' >x; bytes x)"
fi

# Another program cuts the input while the question waits for its answer: a join of what is
# left would pass for the join of the file named.
if [ -z "$windows" ]; then
    printf 'a\nb\nc\n' >cut.txt && printf 'old\n' >cutJ.txt
    cut_then_answer() {
        wait_until grep -qF "overwrite" screen.txt
        truncate -s 2 cut.txt
        echo y
    }
    : >screen.txt
    cut_then_answer | script -qec "$(command_line 1 cut.txt)" /dev/null >screen.txt
    expect "an input cut meanwhile exits 3" "${PIPESTATUS[1]}" 3
    expect "an input cut meanwhile names the input and the cause" \
        "$(grep -cF "strandel-join: $work/cut.txt: Changed by another program during the join" screen.txt)" 1
fi

# Another program creates the output right after the existence test: it is replaced only after
# the question, as if it had been there.
library=${STRANDEL_CREATE_FIRST_LIBRARY:-}
if [ -n "$library" ] && [ -z "$runner" ]; then
    printf 'a\nb\n' >raced.txt
    race() {
        rm -f racedJ.txt
        ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
            STRANDEL_CREATE_FIRST=racedJ.txt LD_PRELOAD=$library run "$@" 1 raced.txt
    }
    race -n
    expect "a file made meanwhile is asked about" "$status" 1
    expect "a file made meanwhile is kept after No" "$(cat racedJ.txt)" "another program's file"
    expect "why it was kept" "$err" "strandel-join: racedJ.txt: exists, left as it is (-y replaces it)"
    race -y
    expect "a file made meanwhile is replaced after Yes" "$status" 0
    expect "what replaced it" "$(bytes racedJ.txt)" "$(printf 'a\r\nb\r\n' >x; bytes x)"
fi

report_checks
