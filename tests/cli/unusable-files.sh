#!/usr/bin/env bash
# A file that cannot be used is named with the system's cause; nothing is written.
source "$(dirname "$0")/support.sh"

mkdir -p folder outJ.txt && printf 'q\n' >out.txt
printf 's\n' >secret.txt && chmod 000 secret.txt
printf 'r\n' >ro.txt && printf 'kept\n' >roJ.txt && chmod 444 roJ.txt
long=$(printf 'a%.0s' {1..260})
mkfifo pipe.txt && ln -s /dev/null device.txt
printf 'a\n' >topipe.txt && mkfifo topipeJ.txt
printf 'a\n' >todevice.txt && ln -s /dev/null todeviceJ.txt
# A link whose target is missing is not written through: the file would appear elsewhere.
printf 'a\n' >away.txt && mkdir elsewhere && ln -s "$work/elsewhere/target.txt" awayJ.txt
# Windows opens NUL as its null device; on Linux it is an ordinary, missing name. Linux takes a
# dangling link for an entry, asks, and finds no file behind it; Windows cannot make the file
# where the link stands.
cases="a missing input|missing.txt|missing.txt: No such file or directory
a folder as input|folder|folder: Is a folder
a folder at the output path|out.txt|outJ.txt: Is a folder
a read-only output|ro.txt|roJ.txt: Permission denied
a path of 260 bytes|$long|$long: File name too long
a pipe as input|pipe.txt|pipe.txt: Not a regular file
a device as input|device.txt|device.txt: Not a regular file
a pipe at the output path|topipe.txt|topipeJ.txt: Not a regular file
a device at the output path|todevice.txt|todeviceJ.txt: Not a regular file"
if [ -n "$windows" ]; then
    cases+="
the name NUL|NUL|NUL: Not a regular file
a dangling link at the output path|away.txt|awayJ.txt: File exists"
else
    # Windows has no permission bits, and Wine, run as root, reads any file.
    cases+="
an input nobody may read|secret.txt|secret.txt: Permission denied
the name NUL|NUL|NUL: No such file or directory
a dangling link at the output path|away.txt|awayJ.txt: No such file or directory"
fi
while IFS='|' read -r what operand cause; do
    run -y 1 "$operand"
    expect "$what exits 1" "$status" 1
    expect "$what names the file and the cause" "$err" "strandel-join: $cause"
done <<<"$cases"
expect "a read-only output is kept" "$(cat roJ.txt)" "kept"
expect "no output for a pipe" "$(exists pipeJ.txt)" no
expect "no output for a device" "$(exists deviceJ.txt)" no
expect "no output for the device NUL" "$(exists NULJ)" no
expect "nothing written through a dangling link" "$(exists elsewhere/target.txt)" no
run 1 ""
expect "an empty name names nothing" "$err" "strandel-join: : No such file or directory"
language=ja
run 1 missing.txt
expect "a missing input in Japanese" "$err" "strandel-join: missing.txt: ファイルまたはフォルダーが見つかりません"
if every_case; then
    run 1 folder
    expect "a folder in Japanese" "$err" "strandel-join: folder: フォルダーです"
fi
language=en

# Another program holds the input open.
file_holder=${STRANDEL_FILE_HOLDER:-}
if [ -n "$file_holder" ]; then
    printf 'h\n' >held.txt
    $runner "$file_holder" hold held.txt held.ready held.release >/dev/null 2>&1 &
    holder=$!
    cleanups+=('[ -z "$holder" ] || kill "$holder" 2>/dev/null')
    wait_until test -e held.ready
    run 1 held.txt
    expect "a held input names the cause" "$err" "strandel-join: held.txt: In use by another program"
    : >held.release
    wait "$holder"
    holder=
fi

report_checks
