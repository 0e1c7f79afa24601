#!/usr/bin/env bash
# Runs strandel-join as a user would from a shell and checks exit codes, messages and bytes.
# Usage: cli-test.sh PROGRAM VERSION
#   VERSION is the version that --version must print, the project's one version in CMake.
#   STRANDEL_RUNNER, when set, runs the program: Wine, or qemu for a 32-bit Linux build.
#   STRANDEL_PROGRAM_ENCODING, when set, is the encoding of the program's texts (the Windows
#   build writes code page 932); otherwise they are UTF-8.
#   STRANDEL_CREATE_FIRST_LIBRARY, when set, is tests/support/CreateFirst.c built for LD_PRELOAD.
set -u
program=$(realpath "$1")
version=${2:?usage: cli-test.sh PROGRAM VERSION}
runner=${STRANDEL_RUNNER:-}
encoding=${STRANDEL_PROGRAM_ENCODING:-}
source "$(dirname "$0")/support/small-disk.sh"
work=$(mktemp -d)
trap 'unmount_small_disks; rm -rf "$work"' EXIT
cd "$work"
failures=0
checks=0

to_utf8() {
    if [ -n "$encoding" ]; then iconv -f "$encoding" -t UTF-8; else cat; fi
}

# A run that waits for ever (on a pipe, say) fails instead of hanging the tests.
run() {
    timeout 300 $runner "$program" "$@" >out.raw 2>err.raw </dev/null
    status=$?
    out=$(to_utf8 <out.raw | tr -d '\r')
    err=$(to_utf8 <err.raw | tr -d '\r')
}

expect() {  # expect DESCRIPTION ACTUAL EXPECTED
    checks=$((checks + 1))
    if [ "$2" != "$3" ]; then
        failures=$((failures + 1))
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$3" "$2"
    fi
}

bytes() { od -An -tx1 -v "$1" | tr -s ' \n' ' '; }
exists() { if [ -e "$1" ] || [ -L "$1" ]; then echo yes; else echo no; fi; }
# The full path of a file of the work folder as the program names it in messages.
full_path() {
    if [ -n "$encoding" ]; then printf 'Z:%s' "$work/$1" | tr / '\\'; else printf '%s' "$work/$1"; fi
}

printf 'a\nb\r\nc\n' >list.txt
run 2 list.txt
expect "join exits 0" "$status" 0
expect "completion on stdout" "$out" "連結が終わりました。"
expect "nothing on stderr" "$err" ""
expect "joined bytes" "$(bytes listJ.txt)" "$(printf 'a,b\r\nc,' >x; bytes x)"

printf 'x\n' >list.txt
run 2 list.txt
expect "no terminal, no flag: answer No" "$status" 1
expect "output kept after No" "$(bytes listJ.txt)" "$(bytes x)"
expect "why nothing was written" "$err" "The output file exists and was left as it is (-y replaces it)."
run -n 2 list.txt
expect "-n declines" "$status" 1
expect "-n says why" "$err" "The output file exists and was left as it is (-y replaces it)."
run --yes -- -2 list.txt
expect "-y overwrites" "$status" 0
expect "negative count joins all" "$(cat listJ.txt)" "x,"

# A "-" starts an option only where no operand could start so: a minus sign before a digit is a
# negative count, and "-" alone is a name, both without "--".
printf 'x\ny\n' >list.txt
run -y -2 list.txt
expect "a bare negative count is a count" "$status" 0
expect "a bare negative count joins all" "$(cat listJ.txt)" "x,y,"
printf 'a\nb\n' >./-
run -y 2 -
expect "a lone - is a file name" "$status" 0
expect "the file - is joined" "$(bytes ./-J)" "$(printf 'a,b\r\n' >x; bytes x)"
run -2 -y list.txt
expect "options may follow a bare negative count" "$status" 0
run -x2 list.txt
expect "a minus sign before a letter starts an option" "$status" 2

run "" list.txt
expect "empty count exits 1" "$status" 1
expect "empty count message on stderr" "$err" "連結する行数をいれてください。"
run 1 missing.txt
expect "missing input exits 1" "$status" 1
expect "missing input message" "$err" "テキストファイルをドロップしてください。"
mkdir -p outJ.txt && printf 'q\n' >out.txt
run -y 1 out.txt
expect "folder at output path exits 1" "$status" 1
expect "folder at output path message" "$err" "書き込みファイルをオープンできません。"

run
expect "no operands is a usage error" "$status" 2
expect "usage line" "$err" "usage: strandel-join [-y|--yes] [-n|--no] COUNT FILE"
run --frobnicate 1 list.txt
expect "unknown option is a usage error" "$status" 2
run -y -n 1 list.txt
expect "conflicting answers are a usage error" "$status" 2
run --help
expect "--help exits 0" "$status" 0
expect "--help prints usage" "$out" "usage: strandel-join [-y|--yes] [-n|--no] COUNT FILE"
run --version
expect "--version" "$out" "$version"

# A disk with no room left, under an empty output that brings the question.
if mount_small_disk "$work/disk" 1m; then
    printf 'a\n' >disk/full.txt && : >disk/fullJ.txt && fill_small_disk disk
    run -y 1 disk/full.txt
    expect "write failure exits 3" "$status" 3
    expect "write failure message" "$err" "Disk full while accessing $(full_path disk/fullJ.txt)."
else
    echo "skipped the full disk: cannot mount a small tmpfs here (needs root)"
fi

# The file named, not another one: Windows cannot hold é in code page 932, and its narrow
# command line would name tet.txt instead. Linux takes the name's bytes as they are.
printf 'named\n' >tét.txt && printf 'near\n' >tet.txt
run -y 1 tét.txt
if [ -n "$encoding" ]; then
    expect "a name outside the code page exits 1" "$status" 1
    expect "a name outside the code page says why" "$err" "ファイル名に扱えない文字があります。"
    expect "nothing written for that name" "$(exists tétJ.txt)" no
else
    expect "the name's bytes are joined" "$(tr -d '\r' <tétJ.txt)" "named"
fi
expect "the near name is never joined" "$(exists tetJ.txt)" no
printf 'a\nb\n' >データ表.txt
run 2 データ表.txt
expect "a Japanese name joins" "$status" 0
expect "a Japanese name's output" "$(bytes データ表J.txt)" "$(printf 'a,b\r\n' >x; bytes x)"

# Text saved as UTF-16 with its byte-order mark is joined in its units, in either byte order:
# 上 (U+4E0A) is stored with the byte of LF, and a line end is the unit U+000A.
for order in LE BE; do
    mark=$(if [ $order = LE ]; then echo '\xff\xfe'; else echo '\xfe\xff'; fi)
    { printf "$mark"; printf '上\t1\r\nb\n' | iconv -f UTF-8 -t UTF-16$order; } >utf16.txt
    run -y 2 utf16.txt
    expect "UTF-16$order exits 0" "$status" 0
    expect "UTF-16$order joined in units" "$(bytes utf16J.txt)" \
        "$({ printf "$mark"; printf '上\t1,b\r\n' | iconv -f UTF-8 -t UTF-16$order; } >x; bytes x)"
done

# Only regular files: a pipe or a device as input is refused at once, like a missing file, and
# one at the output path is not written.
mkfifo pipe.txt && ln -s /dev/null device.txt
for input in pipe.txt device.txt NUL; do
    run 1 "$input"
    expect "$input as input exits 1" "$status" 1
    expect "$input as input message" "$err" "テキストファイルをドロップしてください。"
done
expect "no output for a pipe" "$(exists pipeJ.txt)" no
expect "no output for a device" "$(exists deviceJ.txt)" no
expect "no output for the device NUL" "$(exists NULJ)" no
printf 'a\n' >topipe.txt && mkfifo topipeJ.txt
printf 'a\n' >todevice.txt && ln -s /dev/null todeviceJ.txt
# A link whose target is missing is not written through: the file would appear elsewhere.
printf 'a\n' >away.txt && mkdir elsewhere && ln -s "$work/elsewhere/target.txt" awayJ.txt
for input in topipe.txt todevice.txt away.txt; do
    run -y 1 "$input"
    expect "$input: output refused" "$status" 1
    expect "$input: output message" "$err" "書き込みファイルをオープンできません。"
done
expect "nothing written through a dangling link" "$(exists elsewhere/target.txt)" no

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
    expect "why it was kept" "$err" "The output file exists and was left as it is (-y replaces it)."
    race -y
    expect "a file made meanwhile is replaced after Yes" "$status" 0
    expect "what replaced it" "$(bytes racedJ.txt)" "$(printf 'a\r\nb\r\n' >x; bytes x)"
fi

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
