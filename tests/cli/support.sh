# Sourced by the command-line tests, one script per topic, each its own ctest entry: they run
# strandel-join as a user would from a shell and check exit codes, messages and bytes.
#   TOPIC.sh PROGRAM VERSION [BUILD_FOLDER]
#   VERSION is the version that --version must print, the project's one version in CMake.
#   BUILD_FOLDER, when given, is the build that `cmake --install` installs for the install checks.
#   STRANDEL_RUNNER, when set, runs the program: Wine, or qemu for a 32-bit Linux build.
#   STRANDEL_PROGRAM_ENCODING, when set, is the encoding of the program's texts when they are
#   not written to a console (the Windows build writes code page 932); otherwise they are UTF-8.
#   STRANDEL_CREATE_FIRST_LIBRARY, when set, is tests/support/CreateFirst.c built for LD_PRELOAD.
#   STRANDEL_FILE_HOLDER, when set, is tests/support/FileHolder.cpp built for the same system.
# Each topic ends with report_checks; a topic that stops before it fails.
set -u
program=$(realpath "$1")
version=${2:?usage: TOPIC.sh PROGRAM VERSION [BUILD_FOLDER]}
build_folder=${3:+$(realpath "$3")}
runner=${STRANDEL_RUNNER:-}
encoding=${STRANDEL_PROGRAM_ENCODING:-}
windows=${encoding:+yes}
cli_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
failures=0
checks=0
checks_reported=false
last_run=none

# A topic adds what it must end or undo on its way out, before the work folder goes.
cleanups=()
clean_up() {
    local cleanup
    for cleanup in "${cleanups[@]}"; do
        eval "$cleanup"
    done
    chmod -R u+rwx "$work"
    rm -rf "$work"
    if ! $checks_reported; then
        echo "FAIL the checks stopped before their end, after: $last_run"
        exit 1
    fi
}
trap clean_up EXIT
cd "$work"

report_checks() {
    checks_reported=true
    echo "$((checks - failures)) passed, $failures failed"
    [ "$failures" -eq 0 ] || exit 1
    exit 0
}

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

# wait_until COMMAND...: until COMMAND succeeds, for at most a minute; a run that waits on
# another program's step goes on when it is taken, not after a guessed time.
wait_until() {
    local _
    for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done
    return 1
}

# The reading of the arguments and the texts are the same code everywhere: the Linux runs check
# each case, Wine runs (several seconds each under emulation) the cases whose paths differ.
every_case() { [ -z "$windows" ]; }

# Each check passed is listed in the log, so that a failure shows what came before it.
expect() {  # expect DESCRIPTION ACTUAL EXPECTED
    checks=$((checks + 1))
    if [ "$2" != "$3" ]; then
        failures=$((failures + 1))
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n  after:    %s\n' "$1" "$3" "$2" "$last_run"
    else
        printf 'ok   %s\n' "$1"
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
