# Sourced by the scripts that drive Strandel's main window from outside, once they have a Wine
# session (scripts/wine-session.sh, start_wine_session): starts the program beside the window
# watcher (WindowWatch.cpp, whose lines land in $session/watch.log), drops files on the window
# through X11 (xdnd-drop.c) and waits for what the watcher reports.

fail() {
    echo "FAIL: $*" >&2
    if [ -f "$session/watch.log" ]; then
        echo "--- watcher log" >&2
        cat "$session/watch.log" >&2
    fi
    exit 1
}

# Waits until the watcher has printed LINE, for at most SECONDS.
wait_line() {
    wait_for "$session/watch.log" "$2" -qxF -- "$1" ||
        fail "no line '$1' within ${2}s"
}

# Waits until FILE holds exactly BYTES.
wait_bytes() {
    local file=$1 bytes=$2 end=$((SECONDS + 120))
    until [ -f "$file" ] && [ "$(od -An -c "$file")" = "$(printf '%s' "$bytes" | od -An -c)" ]; do
        [ $SECONDS -lt $end ] || fail "$file does not hold the expected bytes"
        sleep 0.3
    done
}

# The drag source: DROP_TOOL, the one the native build made, or else one built here.
use_drop_tool() {
    drop_tool=$1
    if [ ! -x "$drop_tool" ]; then
        drop_tool=$session/xdnd-drop
        cc -std=c11 -D_POSIX_C_SOURCE=200809L -o "$drop_tool" \
            "$(dirname "${BASH_SOURCE[0]}")/xdnd-drop.c" -lX11
    fi
}

# Starts PROGRAM, a file in the folder DIR, from that folder as Explorer does, with the ARGUMENTS,
# and the watcher WATCH; waits for the main window and its first text, FIRST_TEXT when given.
# Sets app_pid and started.
#   start_watched DIR PROGRAM WATCH [FIRST_TEXT [ARGUMENT...]]
start_watched() {
    local dir=$1 program=$2 watch=$3 first=${4:-テキストファイルをここへドラッグする}
    local left top right bottom
    started=$SECONDS
    start_watched_window "$dir" "$program" "$watch" "${@:5}" || fail "the main window did not appear"
    echo "window up after $((SECONDS - started)) s"
    read -r left top right bottom <<<"$(window_rect rect)"
    window_centre="$(((left + right) / 2)) $(((top + bottom) / 2))"
    wait_line "status $first" 60
}

# Drops FILE on the middle of the main window and waits for the window to take it.
drop_on_window() {
    # shellcheck disable=SC2086
    "$drop_tool" $window_centre "$1" || fail "the drop did not go through"
    wait_line "status ファイルがドロップされました。" 60
}
