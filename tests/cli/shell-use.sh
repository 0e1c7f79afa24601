#!/usr/bin/env bash
# Runs strandel-join as shells and other programs use it, at the edges where a join could lose
# data or fool its user: the output the input, a file rewritten while open, an entry swapped
# during the question, names that drive the terminal, size limits, non-blocking streams, files
# of /proc and /sys, a narrow terminal, a closed standard output, a name the system opens under
# another one, and COUNT.
source "$(dirname "$0")/support.sh"

# 1. The filter's standard output is the file it reads, appended to or read and written: it
# would never end, or leave the old text's tail after the join.
printf 'a\nb\nc\n' >same.txt
for redirection in '>>same.txt' '1<>same.txt'; do
    eval "env $(language_environment) $(command_line 1) <same.txt $redirection 2>err.raw"
    status=$?
    last_run="the filter <same.txt $redirection: exit $status"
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
env $(language_environment) $runner "$program" 2 <two.txt >&- 2>err.raw
status=$?
last_run="the filter with standard output closed: exit $status"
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
# late_reader: reads standard input, a pipe, only once the writer has filled it to within a page
# (or has closed it), so that the writer meets a pipe with no room; then copies it all to
# standard output.
late_reader() {
    python3 -c 'import fcntl, select, shutil, struct, sys, termios, time
def queued():
    return struct.unpack("i", fcntl.ioctl(0, termios.FIONREAD, b"0000"))[0]
def closed():
    return any(events & select.POLLHUP for _, events in watch.poll(0))
watch = select.poll()
watch.register(0, select.POLLIN)
room = fcntl.fcntl(0, 1032) - 4096  # F_GETPIPE_SZ, less a page
deadline = time.monotonic() + 60
while queued() < room and not closed() and time.monotonic() < deadline:
    time.sleep(0.01)
shutil.copyfileobj(sys.stdin.buffer, sys.stdout.buffer)'
}
# pausing_writer FILE BYTES: writes the first BYTES of FILE to standard output, a pipe, waits
# until the reader has taken them all (or has gone), so that it meets an empty pipe, then writes
# the rest.
pausing_writer() {
    python3 -c 'import fcntl, select, struct, sys, termios, time
def queued():
    return struct.unpack("i", fcntl.ioctl(1, termios.FIONREAD, b"0000"))[0]
data = open(sys.argv[1], "rb").read()
first = int(sys.argv[2])
sys.stdout.buffer.write(data[:first])
sys.stdout.buffer.flush()
def closed():
    return any(events & select.POLLERR for _, events in watch.poll(0))
watch = select.poll()
watch.register(1, select.POLLOUT)
deadline = time.monotonic() + 60
while queued() > 0 and not closed() and time.monotonic() < deadline:
    time.sleep(0.01)
sys.stdout.buffer.write(data[first:])' "$@"
}
$runner "$program" 3 <big.txt >expected.raw
nonblocking 1 $runner "$program" 3 <big.txt 2>err.raw | late_reader >joined.raw
last_run="the filter into a non-blocking pipe"
expect "a non-blocking standard output is waited on" "$(cmp -s joined.raw expected.raw && echo same)$(cat err.raw)" same
pausing_writer big.txt 1000000 | nonblocking 0 $runner "$program" 3 >joined.raw 2>err.raw
last_run="the filter from a non-blocking pipe"
expect "a non-blocking standard input is waited on" "$(cmp -s joined.raw expected.raw && echo same)$(cat err.raw)" same

if [ -n "$windows" ]; then
    # 10. Windows opens a.txt. as a.txt: the output goes next to that file, as aJ.txt.
    printf 'a\nb\n' >dots.txt
    run -y 2 "dots.txt. ."
    expect "a name with trailing dots joins" "$status" 0
    expect "its output is named after the file opened" "$(bytes dotsJ.txt 2>/dev/null)" \
        "$(printf 'a,b\r\n' >x; bytes x)"
    expect "no output under the dotted name" "$(ls | grep -c 'dots.txtJ')" 0
    report_checks
fi

# Linux alone from here: a file-size limit, /proc and /sys, and the terminal.

# 5. Beyond the file-size limit a write fails like any other: exit 3, the bytes written stay.
(ulimit -f 1024 && exec env LC_ALL=C.UTF-8 "$program" -y 1 big.txt >out.raw 2>err.raw)
status=$?
last_run="a join under a file-size limit: exit $status"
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

# overwrite_asked N: the question whether to overwrite is on the screen at least N times.
overwrite_asked() { [ "$(grep -o overwrite screen.txt | wc -l)" -ge "$1" ]; }

# 2. Another program rewrites the input, same size, while the question waits: the join would mix
# two texts.
printf 'a\nb\nc\n' >rewritten.txt && printf 'old\n' >rewrittenJ.txt
: >screen.txt
{ wait_until overwrite_asked 1; printf 'x\ny\nz\n' >rewritten.txt; echo y; } |
    script -qec "$(command_line 1 rewritten.txt)" /dev/null >screen.txt
expect "an input rewritten meanwhile exits 3" "${PIPESTATUS[1]}" 3
expect "an input rewritten meanwhile names the input and the cause" \
    "$(grep -cF "strandel-join: $work/rewritten.txt: Changed by another program during the join" screen.txt)" 1

# 3. A link put under the output's name while the question waits is asked about anew; after No
# the file it points to is left alone.
printf 'a\nb\n' >linked.txt && printf 'old\n' >linkedJ.txt && printf 'elsewhere\n' >elsewhere.txt
: >screen.txt
{ wait_until overwrite_asked 1; rm linkedJ.txt; ln -s elsewhere.txt linkedJ.txt; echo y
  wait_until overwrite_asked 2; echo n; } | script -qec "$(command_line 1 linked.txt)" /dev/null >screen.txt
expect "a link put in place meanwhile is asked about anew" "$(grep -o overwrite screen.txt | wc -l)" 2
expect "the file it points to is kept" "$(cat elsewhere.txt)" elsewhere

# 8. The progress line on a terminal of 30 columns: cut short of its last column, never a new
# row; and none while the filter reads what the user types on that terminal. The progress shows
# from the start (the program's hook for tests), not after a second.
for _ in {1..12}; do head -c 65536 big.txt; done >pieces.txt
on_terminal "stty cols 30; cat pieces.txt | STRANDEL_PROGRESS_DELAY_MS=0 $(command_line 1) >joined.raw"
expect "the progress is shown" "$(printf '%s' "$screen" | grep -c 'strandel-join: ')" 1
expect "no progress line is longer than 29 columns" \
    "$(printf '%s' "$screen" | tr '\r' '\n' | sed 's/\x1b\[J//g' | awk 'length > 29' | wc -l)" 0
screen=$({ head -c 200000 pieces.txt; printf '\n\004'; } |
    script -qec "STRANDEL_PROGRESS_DELAY_MS=0 $(command_line 1) >joined.raw" /dev/null)
last_run="the filter reading the terminal: screen ending $(printf %q "${screen: -200}")"
expect "no progress while the filter reads the terminal" "$(printf '%s' "$screen" | grep -c 'B/s')" 0

report_checks
