#!/usr/bin/env bash
# The Wine scripts leave alone what is not theirs:
# - a Wine session (scripts/wine-session.sh) takes no trap of its caller's: the caller's own
#   clean-up runs beside end_wine_session, which ends the session's display and removes its
#   folder, and fails no caller that stops at the first failure, whatever is left to end;
# - scripts/wine-setup.sh replaces a prefix in use, while a program that runs from the old one
#   goes on and ends as it would have.
#   wine-scripts-test.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/wine-env.sh"
work=$(mktemp -d)
trap 'exec 3>&-; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

bash -c '
    set -euo pipefail
    source "$1/scripts/wine-session.sh"
    trap "touch \"$2/caller-cleaned-up\"; end_wine_session" EXIT
    start_wine_session
    echo "$session $session_xvfb" >"$2/session"
' - "$top" "$work" || fail "a caller of the session failed"
[ -e "$work/caller-cleaned-up" ] || fail "the session took over its caller's trap"
read -r folder xvfb <"$work/session"
[ ! -e "$folder" ] || fail "the session's folder is left: $folder"
! kill -0 "$xvfb" 2>/dev/null || fail "the session's display still runs"

[ -f "$WINEPREFIX/.strandel-ready" ] || bash "$top/scripts/wine-setup.sh"
prefix=$work/prefix
cp -a "$WINEPREFIX" "$prefix"
touch "$prefix/old"
# A program of the old prefix that runs until it reads a line, then ends with status 3.
mkfifo "$work/input"
WINEPREFIX=$prefix "$WINE" cmd /c 'echo up & set /p line= & exit 3' <"$work/input" \
    >"$work/output" 2>&1 &
program=$!
exec 3>"$work/input"
end=$((SECONDS + 120))
until grep -q '^up' "$work/output"; do
    [ $SECONDS -lt $end ] || fail "the program did not start: $(cat "$work/output")"
    sleep 0.2
done

bash "$top/scripts/wine-setup.sh" "$prefix" || fail "wine-setup.sh failed"
[ -f "$prefix/.strandel-ready" ] && [ ! -e "$prefix/old" ] || fail "the prefix was not replaced"
kill -0 "$program" 2>/dev/null || fail "the program of the old prefix was ended"
echo line >&3
exec 3>&-
status=0
wait "$program" || status=$?
[ "$status" = 3 ] || fail "the program of the old prefix ended with status $status, not 3"
echo PASS
