#!/usr/bin/env bash
# Runs strandel-join as shells and other programs use it, at the edges where a join could lose
# data or fool its user: the output the input, a file rewritten while open, an entry swapped
# during the question, names that drive the terminal, size limits, non-blocking streams, files
# of /proc and /sys, a narrow terminal, a closed standard output, a name the system opens under
# another one, and COUNT.
# Usage: shell-use.sh PROGRAM [VERSION [BUILD_FOLDER]]   (only PROGRAM is used)
#   STRANDEL_RUNNER, when set, runs the program (Wine); STRANDEL_PROGRAM_ENCODING, when set, is
#   the encoding of its texts when they are not written to a console (CP932 for Windows).
set -u
program=$(realpath "$1")
runner=${STRANDEL_RUNNER:-}
encoding=${STRANDEL_PROGRAM_ENCODING:-}
windows=${encoding:+yes}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
last_run=none

# English messages: from the locale on Linux, from the user's interface language under Wine.
messages="LC_ALL=C.UTF-8 ${windows:+STRANDEL_WINE_MESSAGES=C}"

# run [ARGUMENT...]: standard input from $input (default /dev/null); sets $status, $out, $err.
run() {
    env $messages timeout 120 $runner "$program" "$@" \
        <"${input:-/dev/null}" >out.raw 2>err.raw
    status=$?
    out=$(to_utf8 <out.raw | tr -d '\r')
    err=$(to_utf8 <err.raw | tr -d '\r')
    last_run="run $*: exit $status, stdout $(printf %q "$out"), stderr $(printf %q "$err")"
}
to_utf8() { if [ -n "$encoding" ]; then iconv -f "$encoding" -t UTF-8; else cat; fi; }
expect() {  # expect DESCRIPTION ACTUAL EXPECTED
    if [ "$2" != "$3" ]; then
        failures=$((failures + 1))
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n  after:    %s\n' "$1" "$3" "$2" "$last_run"
    fi
}
bytes() { od -An -tx1 -v "$1" | tr -s ' \n' ' '; }
command_line() { printf '%q ' $runner "$program" "$@"; }
# wait_for TEXT FILE: until FILE holds TEXT, for at most a minute.
wait_for() {
    for _ in $(seq 600); do grep -qF "$1" "$2" 2>/dev/null && return 0; sleep 0.1; done
    return 1
}
full_path() {
    if [ -n "$windows" ]; then printf 'Z:%s' "$work/$1" | tr / '\\'; else printf '%s' "$work/$1"; fi
}

# 1. The filter's standard output is the file it reads, appended to or read and written: it
# would never end, or leave the old text's tail after the join.
printf 'a\nb\nc\n' >same.txt
for redirection in '>>same.txt' '1<>same.txt'; do
    eval "env $messages $(command_line 1) <same.txt $redirection 2>err.raw"
    status=$?
    expect "output is input ($redirection) exits 1" "$status" 1
    expect "output is input ($redirection) says so" "$(to_utf8 <err.raw | tr -d '\r')" \
        "strandel-join: standard output is the file read as standard input: nothing joined"
    expect "output is input ($redirection) leaves the file" "$(cat same.txt)" "$(printf 'a\nb\nc')"
done
# Another file, or a terminal that is both, is no such case.
input=same.txt run 1
expect "a filter to another file joins" "$status" 0

# 12. COUNT is a whole number: swapped operands are a usage error that names the operand.
printf 'a\nb\n' >data.txt && printf 'x\n' >other.txt
for count in data.txt 3x ' 3' 3.0 '' ; do
    [ -z "$count" ] && continue
    run "$count" other.txt
    expect "COUNT '$count' exits 2" "$status" 2
    expect "COUNT '$count' is named" "$(printf '%s\n' "$err" | head -1)" \
        "strandel-join: COUNT '$count' is not a whole number"
done
expect "nothing joined for a wrong COUNT" "$(ls otherJ.txt 2>/dev/null)" ""
for count in 2 +2 -2 99999999999; do
    run -y "$count" data.txt
    expect "COUNT '$count' is taken" "$status" 0
done
# The completion text says where the rows went, also when stdout is a file.
run -y 3 data.txt
expect "the completion names the output" "$out" "Joining finished: dataJ.txt"

# 4. A name that holds terminal controls is shown quoted, as the shell would write it.
name=$'a\e]0;TITLE\a\e[2Jb.txt'
run 1 "$name"
expect "a name with controls is quoted" "${err%: *}" \
    "strandel-join: 'a'\$'\\033'']0;TITLE'\$'\\a\\033''[2Jb.txt'"
expect "no control reaches the terminal" "$(tr -d '\r\n' <err.raw | tr -d '[:print:]' | wc -c)" 0
run 1 "-$name"
expect "an unknown option with controls is quoted" "$(printf '%s\n' "$err" | head -1)" \
    "strandel-join: unknown option '-a'\$'\\033'']0;TITLE'\$'\\a\\033''[2Jb.txt'"

# 9. A closed standard output is reported once.
printf 'a\nb\n' >two.txt
env $messages $runner "$program" 2 <two.txt >&- 2>err.raw
status=$?
expect "a closed standard output exits 3" "$status" 3
expect "a closed standard output is reported once" "$(to_utf8 <err.raw | tr -d '\r' | grep -c .)" 1


head -c 3000000 /dev/zero | tr '\0' x | fold -w 99 >big.txt

# 6. Non-blocking standard input and output are waited on: a reader that starts late, a writer
# that pauses.
nonblocking() {  # nonblocking FD COMMAND...: runs COMMAND with FD set non-blocking
    python3 -c 'import fcntl, os, sys
fd = int(sys.argv[1]); fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)
os.execvp(sys.argv[2], sys.argv[2:])' "$@"
}
$runner "$program" 3 <big.txt >expected.raw
nonblocking 1 $runner "$program" 3 <big.txt 2>err.raw | { read -r -n 1 first; sleep 0.5; printf '%s' "$first"; cat; } >joined.raw
expect "a non-blocking standard output is waited on" "$(cmp -s joined.raw expected.raw && echo same)$(cat err.raw)" same
{ sleep 0.5; cat big.txt; } | nonblocking 0 $runner "$program" 3 >joined.raw 2>err.raw
expect "a non-blocking standard input is waited on" "$(cmp -s joined.raw expected.raw && echo same)$(cat err.raw)" same

if [ -n "$windows" ]; then
    # 10. Windows opens a.txt. as a.txt: the output goes next to that file, as aJ.txt.
    printf 'a\nb\n' >dots.txt
    run -y 2 "dots.txt. ."
    expect "a name with trailing dots joins" "$status" 0
    expect "its output is named after the file opened" "$(bytes dotsJ.txt 2>/dev/null)" \
        "$(printf 'a,b\r\n' >x; bytes x)"
    expect "no output under the dotted name" "$(ls | grep -c 'dots.txtJ')" 0
    echo "$failures failed"
    [ "$failures" -eq 0 ]
    exit
fi

# Linux alone from here: a file-size limit, /proc and /sys, and the terminal.

# 5. Beyond the file-size limit a write fails like any other: exit 3, the bytes written stay.
(ulimit -f 1024 && exec env LC_ALL=C.UTF-8 "$program" -y 1 big.txt >out.raw 2>err.raw)
status=$?
expect "a file-size limit exits 3" "$status" 3
expect "a file-size limit says so" "$(cat err.raw)" "strandel-join: $work/bigJ.txt: File too large"
expect "what was written stays" "$(stat -c %s bigJ.txt)" 1048576

# 7. Files that the kernel makes up as they are read are refused, and nothing is made.
for target in /sys/kernel/uevent_seqnum /proc/kmsg /proc/self/status; do
    [ -r "$target" ] || continue
    rm -f made.txt && ln -s "$target" made.txt
    run 1 made.txt
    expect "$target exits 1" "$status" 1
    expect "$target is refused with its cause" "$err" \
        "strandel-join: made.txt: Not a stored file: the system makes it up as it is read"
    expect "$target leaves no output" "$(ls madeJ.txt 2>/dev/null)" ""
done

# 2. Another program rewrites the input, same size, while the question waits: the join would mix
# two texts.
printf 'a\nb\nc\n' >rewritten.txt && printf 'old\n' >rewrittenJ.txt
: >screen.txt
{ wait_for overwrite screen.txt; printf 'x\ny\nz\n' >rewritten.txt; echo y; } |
    script -qec "$(command_line 1 rewritten.txt)" /dev/null >screen.txt
expect "an input rewritten meanwhile exits 3" "${PIPESTATUS[1]}" 3
expect "an input rewritten meanwhile names the input and the cause" \
    "$(grep -cF "strandel-join: $work/rewritten.txt: Changed by another program during the join" screen.txt)" 1

# 3. A link put under the output's name while the question waits is asked about anew; after No
# the file it points to is left alone.
printf 'a\nb\n' >linked.txt && printf 'old\n' >linkedJ.txt && printf 'elsewhere\n' >elsewhere.txt
wait_for_second() {
    for _ in $(seq 600); do [ "$(grep -o overwrite screen.txt | wc -l)" -ge 2 ] && return 0; sleep 0.1; done
    return 1
}
: >screen.txt
{ wait_for overwrite screen.txt; rm linkedJ.txt; ln -s elsewhere.txt linkedJ.txt; echo y
  wait_for_second; echo n; } | script -qec "$(command_line 1 linked.txt)" /dev/null >screen.txt
expect "a link put in place meanwhile is asked about anew" "$(grep -o overwrite screen.txt | wc -l)" 2
expect "the file it points to is kept" "$(cat elsewhere.txt)" elsewhere

# 8. The progress line on a terminal of 30 columns: cut short of its last column, never a new
# row; and none while the filter reads what the user types on that terminal.
slow_lines() {
    local i
    sleep 1.2
    for ((i = 0; i < 12; i++)); do
        head -c 65536 big.txt
        sleep 0.1
    done
}
screen=$(script -qec "stty cols 30; $(declare -f slow_lines); slow_lines | $(command_line 1) >joined.raw" /dev/null </dev/null)
expect "the progress is shown" "$(printf '%s' "$screen" | grep -c 'strandel-join: ')" 1
expect "no progress line is longer than 29 columns" \
    "$(printf '%s' "$screen" | tr '\r' '\n' | sed 's/\x1b\[J//g' | awk 'length > 29' | wc -l)" 0
screen=$({ slow_lines | head -c 200000; printf '\n\004'; } | script -qec "$(command_line 1) >joined.raw" /dev/null)
expect "no progress while the filter reads the terminal" "$(printf '%s' "$screen" | grep -c 'B/s')" 0

echo "$failures failed"
[ "$failures" -eq 0 ]
