#!/usr/bin/env bash
# Runs strandel-join as a user would from a shell and checks exit codes, messages and bytes.
# Usage: cli-test.sh PROGRAM
#   STRANDEL_RUNNER, when set, runs the program: Wine, or qemu for a 32-bit Linux build.
#   STRANDEL_PROGRAM_ENCODING, when set, is the encoding of the program's texts (the Windows
#   build writes code page 932); otherwise they are UTF-8.
set -u
program=$(realpath "$1")
runner=${STRANDEL_RUNNER:-}
encoding=${STRANDEL_PROGRAM_ENCODING:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
checks=0

to_utf8() {
    if [ -n "$encoding" ]; then iconv -f "$encoding" -t UTF-8; else cat; fi
}

run() {
    $runner "$program" "$@" >out.raw 2>err.raw </dev/null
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
expect "--version" "$out" "1.0.0.1"

# Only a Linux program can write to /dev/full.
if [ -z "$encoding" ] && [ -w /dev/full ]; then
    printf 'a\n' >full.txt && ln -s /dev/full fullJ.txt
    run -y 1 full.txt
    expect "write failure exits 3" "$status" 3
    expect "write failure message" "$err" "Disk full while accessing $work/fullJ.txt."
fi

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
