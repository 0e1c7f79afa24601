#!/usr/bin/env bash
# The Wine scripts leave alone what is not theirs:
# - a Wine session (scripts/wine-session.sh) takes no trap of its caller's: the caller's own
#   clean-up runs beside end_wine_session, which ends the session's display and removes its
#   folder, and fails no caller that stops at the first failure, whatever is left to end;
# - a session without a display starts none, and the Wine programs started from it through
#   scripts/wine-run.sh run in its prefix;
# - scripts/wine-setup.sh leaves a prepared prefix as it is, since programs may run from it.
#   wine-scripts-test.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/wine-env.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

bash -c '
    set -euo pipefail
    source "$1/scripts/wine-session.sh"
    trap end_wine_session EXIT
    start_wine_session --no-display
    echo "$session/prefix ${session_xvfb:-none}" >"$2/session"
    bash -c "source \"$1/scripts/wine-env.sh\" && echo \"\$WINEPREFIX\"" >"$2/runs-in"
' - "$top" "$work" || fail "a session without a display failed"
read -r prefix xvfb <"$work/session"
[ "$xvfb" = none ] || fail "a session without a display started one"
[ "$(cat "$work/runs-in")" = "$prefix" ] || fail "wine-run.sh runs in $(cat "$work/runs-in")"

bash "$top/scripts/wine-setup.sh"
before=$(stat -c '%i %Y' "$WINEPREFIX" "$WINEPREFIX/.strandel-ready")
bash "$top/scripts/wine-setup.sh" || fail "wine-setup.sh failed on a prepared prefix"
[ "$(stat -c '%i %Y' "$WINEPREFIX" "$WINEPREFIX/.strandel-ready")" = "$before" ] ||
    fail "wine-setup.sh replaced the prepared prefix"
echo PASS
