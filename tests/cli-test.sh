#!/usr/bin/env bash
# Runs strandel-join as a user would from a shell and checks exit codes, messages and bytes.
# Usage: cli-test.sh PROGRAM VERSION [BUILD_FOLDER]
#   VERSION is the version that --version must print, the project's one version in CMake.
#   BUILD_FOLDER, when given, is installed with `cmake --install` into a prefix of the test's
#   own, and what it installs is checked.
#   STRANDEL_RUNNER, when set, runs the program: Wine, or qemu for a 32-bit Linux build.
#   STRANDEL_PROGRAM_ENCODING, when set, is the encoding of the program's texts when they are
#   not written to a console (the Windows build writes code page 932); otherwise they are UTF-8.
#   STRANDEL_CREATE_FIRST_LIBRARY, when set, is tests/support/CreateFirst.c built for LD_PRELOAD.
#   STRANDEL_FILE_HOLDER, when set, is tests/support/FileHolder.cpp built for the same system.
set -u
program=$(realpath "$1")
version=${2:?usage: cli-test.sh PROGRAM VERSION [BUILD_FOLDER]}
build_folder=${3:+$(realpath "$3")}
runner=${STRANDEL_RUNNER:-}
encoding=${STRANDEL_PROGRAM_ENCODING:-}
windows=${encoding:+yes}
source "$(dirname "$0")/support/small-disk.sh"
work=$(mktemp -d)
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; unmount_small_disks; chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
cd "$work"
failures=0
checks=0
last_run=none

to_utf8() {
    if [ -n "$encoding" ]; then iconv -f "$encoding" -t UTF-8; else cat; fi
}

# The language of the messages: Linux takes it from the locale, Wine gives the user's interface
# language from LC_MESSAGES (scripts/wine-env.sh keeps code page 932 for the program).
language=en
language_environment() {
    if [ -n "$windows" ]; then
        [ "$language" = en ] && echo STRANDEL_WINE_MESSAGES=C
    elif [ "$language" = ja ]; then
        echo LC_ALL=ja_JP.UTF-8
    else
        echo LC_ALL=C.UTF-8
    fi
    return 0
}

# run [ARGUMENT...]: runs the program with standard input from $input (default /dev/null),
# standard output into $stdout (default out.raw) and standard error into $stderr (default
# err.raw). A run that waits for ever (on a pipe, say) fails instead of hanging the tests.
# $out and $err are what the run wrote there, when it wrote into those files.
run() {
    local output=${stdout:-out.raw} errors=${stderr:-err.raw}
    env $(language_environment) timeout 300 $runner "$program" "$@" \
        <"${input:-/dev/null}" >"$output" 2>"$errors"
    status=$?
    out= err=
    [ "$output" = out.raw ] && out=$(to_utf8 <out.raw | tr -d '\r')
    [ "$errors" = err.raw ] && err=$(to_utf8 <err.raw | tr -d '\r')
    last_run="run $* (language $language): exit $status, stdout $(printf %q "$out"), stderr $(printf %q "$err")"
}

# on_terminal COMMAND: runs a shell command with a terminal of its own (standard input and
# standard error, and standard output unless the command redirects it) and sets $screen to what
# the terminal received, less the cursor codes that Wine's console adds.
on_terminal() {
    screen=$(env $(language_environment) SHELL=/bin/bash script -qec "$1" /dev/null </dev/null |
        sed 's/\x1b\[?25[lh]//g')
    last_run="on a terminal: $1: screen $(printf %q "$screen")"
}

# The reading of the arguments and the texts are the same code everywhere: the Linux runs check
# each case, Wine runs (several seconds each under emulation) the cases whose paths differ.
every_case() { [ -z "$windows" ]; }

expect() {  # expect DESCRIPTION ACTUAL EXPECTED
    checks=$((checks + 1))
    if [ "$2" != "$3" ]; then
        failures=$((failures + 1))
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n  after:    %s\n' "$1" "$3" "$2" "$last_run"
    fi
}

bytes() { od -An -tx1 -v "$1" | tr -s ' \n' ' '; }
exists() { if [ -e "$1" ] || [ -L "$1" ]; then echo yes; else echo no; fi; }
# The full path of a file of the work folder as the program names it in messages.
full_path() {
    if [ -n "$windows" ]; then printf 'Z:%s' "$work/$1" | tr / '\\'; else printf '%s' "$work/$1"; fi
}
# The program and its arguments quoted for a shell command line.
command_line() { printf '%q ' $runner "$program" "$@"; }
# Writes nothing for 1.2 s, so that the progress line is due at the first read, before a byte
# is written however busy the machine; then 30 pieces of 64 KiB of lines, a tenth of a second
# apart. A pipe holds only about one piece, so whenever the program starts, its join takes more
# than four seconds.
slow_lines() {
    local i
    sleep 1.2
    for ((i = 0; i < 30; i++)); do
        cat piece.txt
        sleep 0.1
    done
}
head -c 65536 /dev/zero | tr '\0' x | fold -w 31 >piece.txt

# The join into a file next to FILE, the completion text on stdout.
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

# The question: without a terminal and without a flag the answer is No.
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

# Standard input to standard output: the same join, no file, no question, no completion text.
printf 'a\nb\r\nc\n' >list.txt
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
    # Constant memory: a line of 64 MiB needs no more than a line of 1 MiB.
    peak() { head -c "$1" /dev/zero | tr '\0' x | /usr/bin/time -f %M "$program" 1 2>&1 >/dev/null; }
    small=$(peak 1M) && large=$(peak 64M)
    expect "the filter joins in constant memory ($small KiB, then $large KiB)" \
        "$((large - small < 4096))" 1
fi

# A file that cannot be used is named with the system's cause; nothing is written.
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
    for _ in $(seq 600); do [ -e held.ready ] && break; sleep 0.1; done
    run 1 held.txt
    expect "a held input names the cause" "$err" "strandel-join: held.txt: In use by another program"
    : >held.release
    wait "$holder"
    holder=
fi

# The count: empty is refused, every other text is read as the window reads it.
if every_case; then
    run "" list.txt
    expect "empty count exits 1" "$status" 1
    expect "empty count message" "$err" "strandel-join: COUNT is empty"
fi
language=ja
run "" list.txt
expect "empty count in Japanese" "$err" "strandel-join: 行数が空です"
language=en

# Usage errors: what is wrong, the usage line, where to read more; exit 2.
while IFS='|' read -r arguments problem; do
    every_case || [ -z "$arguments" ] || continue
    run $arguments
    expect "usage error '$arguments' exits 2" "$status" 2
    expect "usage error '$arguments' says why" "$err" "strandel-join: $problem
Usage: strandel-join [-y|--yes] [-n|--no] COUNT [FILE]
Try 'strandel-join --help' for more information."
done <<'EOF'
|missing COUNT
--frobnicate 1 list.txt|unknown option '--frobnicate'
-y -n 1 list.txt|-y and -n cannot be given together
-n --yes 1 list.txt|-y and -n cannot be given together
1 list.txt more.txt|extra operand 'more.txt'
EOF
language=ja
run 1 a b
expect "a usage error in Japanese" "$err" "strandel-join: 余分な引数 'b' があります
使い方: strandel-join [-y|--yes] [-n|--no] 行数 [ファイル]
詳しくは strandel-join --help で表示される使い方を見てください。"
language=en

# --help: on stdout, in the language of the messages, everything a user needs.
run --help
expect "--help exits 0" "$status" 0
expect "--help starts with the synopsis" "$(printf '%s\n' "$out" | head -1)" \
    "Usage: strandel-join [-y|--yes] [-n|--no] COUNT [FILE]"
for part in "  -y, --yes" "  -n, --no" "      --help" "      --version" "COUNT is read" \
    'named like it with "J"' "the question whether to replace it" "Exit status:" "  3  " \
    "UTF-16 byte-order mark" "Examples:" "strandel-join 2 <list.txt >pairs.txt"; do
    expect "--help tells '$part'" "$(printf '%s\n' "$out" | grep -cF -- "$part")" 1
done
language=ja
run --help
expect "--help in Japanese" "$(printf '%s\n' "$out" | head -1)" \
    "使い方: strandel-join [-y|--yes] [-n|--no] 行数 [ファイル]"
language=en
run --version
expect "--version" "$out" "$version"

# Which setting of the locale gives the language (under Wine, the runs above in either language
# show that the user's interface language does).
if [ -z "$windows" ]; then
    while IFS='|' read -r settings expected; do
        env -u LC_ALL -u LC_MESSAGES -u LANG $settings "$program" 1 missing.txt 2>err.raw
        expect "messages under '$settings'" "$(cat err.raw)" "strandel-join: missing.txt: $expected"
    done <<'EOF'
LANG=ja_JP.UTF-8|ファイルまたはフォルダーが見つかりません
LC_MESSAGES=ja_JP.UTF-8 LANG=C|ファイルまたはフォルダーが見つかりません
LC_MESSAGES=C LANG=ja_JP.UTF-8|No such file or directory
LC_ALL=C LC_MESSAGES=ja_JP.UTF-8|No such file or directory
LC_ALL=ja_JP.UTF-8 LANG=C|ファイルまたはフォルダーが見つかりません
|No such file or directory
EOF
    # A locale of another codeset gets its messages in that codeset.
    if mkdir locales && localedef -i ja_JP -f EUC-JP locales/ja_JP.eucJP >/dev/null 2>&1; then
        LOCPATH=$work/locales LC_ALL=ja_JP.eucJP "$program" 1 missing.txt 2>err.raw
        expect "messages in the locale's codeset" "$(iconv -f EUC-JP -t UTF-8 err.raw)" \
            "strandel-join: missing.txt: ファイルまたはフォルダーが見つかりません"
    else
        echo "skipped the EUC-JP locale: localedef could not make it"
    fi
fi

# Every write to stdout and stderr is checked: a failure is exit 3 with a message.
printf 'a\nb\n' >list.txt
stdout=/dev/full run -y 2 list.txt
expect "a failed completion text exits 3" "$status" 3
expect "a failed completion text says so" "$err" "strandel-join: standard output: No space left on device"
expect "the join is whole all the same" "$(bytes listJ.txt)" "$(printf 'a,b\r\n' >x; bytes x)"
stdout=/dev/full run --help
expect "--help on a full device exits 3" "$status" 3
stderr=/dev/full run 1 missing.txt
expect "a message that cannot be written exits 3" "$status" 3

# A disk with no room left, under an empty output that brings the question.
if mount_small_disk "$work/disk" 1m; then
    printf 'a\n' >disk/full.txt && : >disk/fullJ.txt && fill_small_disk disk
    run -y 1 disk/full.txt
    expect "write failure exits 3" "$status" 3
    expect "write failure message" "$err" "strandel-join: $(full_path disk/fullJ.txt): No space left on device"
else
    echo "skipped the full disk: cannot mount a small tmpfs here (needs root)"
fi

# A disk that runs full in the middle of a join, with blocks still to write: one failure, one
# report, also when the output is closed on the way out. The input lies beside the disk.
if mount_small_disk "$work/middle" 1m; then
    awk 'BEGIN { for (i = 0; i < 200000; i++) print "line " i }' >long.txt
    ln -s ../long.txt middle/long.txt
    run -y 1 middle/long.txt
    expect "mid-join write failure exits 3" "$status" 3
    expect "mid-join write failure reported once" "$err" \
        "strandel-join: $(full_path middle/longJ.txt): No space left on device"
fi

# Another program cuts the input while the question waits for its answer: a join of what is
# left would pass for the join of the file named.
if [ -z "$windows" ]; then
    printf 'a\nb\nc\n' >cut.txt && printf 'old\n' >cutJ.txt
    cut_then_answer() {
        for _ in $(seq 300); do grep -qF "overwrite" screen.txt && break; sleep 0.1; done
        truncate -s 2 cut.txt
        echo y
    }
    : >screen.txt
    cut_then_answer | script -qec "$(command_line 1 cut.txt)" /dev/null >screen.txt
    expect "an input cut meanwhile exits 3" "${PIPESTATUS[1]}" 3
    expect "an input cut meanwhile names the input and the cause" \
        "$(grep -cF "strandel-join: $work/cut.txt: Changed by another program during the join" screen.txt)" 1
fi

# The file named, never the one that a near character names: é is no e, 〜 (U+301C, as names
# made on a Mac have it) no ～ (U+FF5E), and 📊 is not left out. Windows gives the command line
# in UTF-16 and the program opens files with the wide calls; Linux takes the name's bytes.
printf 'near\n' >tet.txt && printf 'near\n' >'1月～3月.txt' && printf 'near\n' >data.txt
for name in tét 한국어 📊data 1月〜3月; do
    printf '%s\n1\n' "$name" >"$name.txt"
    run -y 2 "$name.txt"
    expect "$name.txt joins" "$status" 0
    expect "$name.txt's output" "$(tr -d '\r' <"${name}J.txt")" "$name,1"
done
for name in tet 1月～3月 data; do
    expect "the near name $name.txt is never joined" "$(exists "${name}J.txt")" no
    expect "the near name $name.txt is left as it was" "$(cat "$name.txt")" near
done
# A console shows a name as it is, whatever its code page.
on_terminal "$(command_line 1 gone-é.txt)"
expect "the console shows the name" "$(printf '%s' "$screen" | tr -d '\r')" \
    "strandel-join: gone-é.txt: No such file or directory"
printf 'a\nb\n' >データ表.txt
run 2 データ表.txt
expect "a Japanese name joins" "$status" 0
expect "a Japanese name's output" "$(bytes データ表J.txt)" "$(printf 'a,b\r\n' >x; bytes x)"
language=ja
run 1 データ.txt
expect "a Japanese name in a message" "$err" "strandel-join: データ.txt: ファイルまたはフォルダーが見つかりません"
language=en
if [ -n "$windows" ]; then
    # Windows counts the limit of 260 in characters: a path of 193, most of them Japanese, is
    # joined, though code page 932 takes far more than 260 bytes for it.
    file=データ.txt
    deep=$work
    while [ $((${#deep} + 2 + 61 + 1 + ${#file})) -lt 193 ]; do
        deep=$deep/$(printf '資%.0s' $(seq 60))
    done
    deep=$deep/$(printf '資%.0s' $(seq $((193 - 2 - ${#deep} - 1 - 1 - ${#file}))))
    mkdir -p "$deep"
    printf 'a\nb\n' >"$deep/$file"
    path=$(printf 'Z:%s' "$deep/$file" | tr / '\\')
    expect "the path is 193 characters long" "${#path}" 193
    run 2 "$path"
    expect "a path of 193 characters joins" "$status" 0
    expect "its output" "$(bytes "$deep/データJ.txt")" "$(printf 'a,b\r\n' >x; bytes x)"
fi

# Progress: one line, written over, on a terminal only, cleared at the end; the joined bytes
# are those of a quick join.
slow_lines >slow.txt
input=slow.txt stdout=expected.txt run 1
expect "the quick join of the slow lines exits 0" "$status" 0
slow_join="$(declare -f slow_lines); slow_lines | $(command_line 1)"
on_terminal "$slow_join >joined.txt"
expect "a slow join shows its progress" "$(printf '%s' "$screen" | grep -q 'B/s' && echo shown)" shown
expect "the slow join's bytes" "$(cmp joined.txt expected.txt 2>&1 && echo same)" same
if [ -z "$windows" ]; then
    cr=$'\r'
    expect "the progress line is cleared at the end" \
        "$([[ $screen =~ $cr$'\e'\[J$ ]] && echo cleared || printf "%q" "$screen")" cleared
    # The disk runs full after more than a second of the join.
    if mount_small_disk "$work/small" 1m; then
        on_terminal "$slow_join >small/joined.txt"
        message="strandel-join: standard output: No space left on device"
        # The line is erased, all its rows, before the message.
        expect "the progress line is cleared before a message" \
            "$([[ $screen =~ B/s$cr$'\e'\[J$message$cr$ ]] && echo cleared || printf "%q" "$screen")" cleared
    else
        echo "skipped a full disk under a progress line: cannot mount a small tmpfs here"
    fi
    on_terminal "$slow_join"
    expect "no progress through the joined text on the terminal" \
        "$(printf '%s' "$screen" | grep -c 'B/s')" 0
fi
# An input of known size, whose join waits on a reader that pauses after its first byte, however
# long the program takes to start: its share in percent.
for _ in {1..16}; do cat piece.txt; done >sized.txt
on_terminal "$(command_line 1) <sized.txt | { dd bs=1 count=1 status=none; sleep 1.5; cat; } >/dev/null"
expect "the progress of an input of known size" "$(printf '%s' "$screen" |
    grep -cE '[0-9]+%  [0-9.]+ (B|KiB|MiB) / 1\.0 MiB  [0-9.]+ (B|KiB|MiB)/s')" 1
on_terminal "$slow_join 2>progress.txt >joined.txt"
expect "no progress where standard error is no terminal" "$(cat progress.txt)" ""

# Text saved as UTF-16 with its byte-order mark is joined in its units, in either byte order:
# 上 (U+4E0A) is stored with the byte of LF, and a line end is the unit U+000A.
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

# Installed from the build: the program and its manual page, nothing else.
if [ -n "$build_folder" ]; then
    cmake --install "$build_folder" --prefix "$work/prefix" >/dev/null
    expect "installed files" "$(cd prefix && find . -type f | sort | tr '\n' ' ')" \
        "./bin/strandel-join ./share/man/man1/strandel-join.1 "
    expect "the installed program runs" "$(prefix/bin/strandel-join --version)" "$version"
    page=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww prefix/share/man/man1/strandel-join.1 2>&1 >/dev/null)
    expect "the manual page reads without warnings" "$page" ""
    expect "the manual page carries the version" \
        "$(grep -c "^\.TH STRANDEL-JOIN 1 \"\" \"Strandel $version\"" prefix/share/man/man1/strandel-join.1)" 1
fi

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
