# Sourced by everything that runs Strandel's windows under Wine (the run command, the screenshots,
# the window tests, the end-to-end tests) and by what needs a Wine server of its own (the
# benchmark, the tests on a full disk): one Wine session of the script's own. It works on a
# copy of the prepared prefix (scripts/wine-setup.sh, made first when missing), on an Xvfb display
# of its own, and end_wine_session ends exactly what it started. The caller runs that clean-up,
# or traps it, beside its own: the session sets no trap.
#
#   source scripts/wine-session.sh
#   trap end_wine_session EXIT           before the start, so that a failed start is cleaned too
#   start_wine_session [--use-display | --no-display]
#                                         --use-display: the user's display when there is one;
#                                         --no-display: none, for programs of the console
#                                         (the benchmark, a test that needs a Wine server of
#                                         its own)
#   start_watched_window DIR PROGRAM WATCH_EXE [ARGUMENT...]   starts PROGRAM with the
#                                         ARGUMENTS from the folder DIR, as Explorer does,
#                                         beside the window watcher, whose lines go to
#                                         $session/watch.log; waits until the main window is up
#                                         (1 when it is not). Sets app_pid.
#   wait_for FILE SECONDS GREP_ARGUMENTS  until grep finds them in FILE; 1 after SECONDS
#   window_rect LINE_PREFIX               "LEFT TOP RIGHT BOTTOM" of the watcher's last such line
#   wait_until_screen_still               until nothing is being drawn; 1 after 30 s
#   take_screenshot FILE [LEFT TOP RIGHT BOTTOM]   once the screen has stopped changing
#   end_wine_session                      ends the session's programs and display, removes
#                                         $session; does nothing where no session was started
#
# Sets $session (a scratch folder), $WINE and the Wine environment; STRANDEL_WINEPREFIX names
# the session's prefix, so that scripts/wine-run.sh, started from the session, runs there too.

source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-env.sh"

session=
session_xvfb=

# Each step may find nothing left to end (a server that has ended by itself fails to be asked):
# a caller with `set -e`, in whose trap this runs, must not stop in the middle.
end_wine_session() {
    # Only this session's prefix: its server ends every Wine process that the session started.
    if [ -n "$session" ] && [ -d "$session/prefix" ]; then
        WINEPREFIX=$session/prefix "$WINESERVER" -k 2>/dev/null || true
    fi
    if [ -n "$session_xvfb" ]; then
        kill "$session_xvfb" 2>/dev/null || true
        wait "$session_xvfb" 2>/dev/null || true
    fi
    if [ -n "$session" ]; then
        rm -rf "$session"
    fi
    session=
    session_xvfb=
}

start_wine_session() {
    # Always from the prepared prefix, also where the caller runs in a session of its own.
    [ -f "$prepared_prefix/.strandel-ready" ] || bash "$strandel_root/scripts/wine-setup.sh"
    session=$(mktemp -d /tmp/strandel-session.XXXXXX)
    cp -a "$prepared_prefix" "$session/prefix"
    export WINEPREFIX=$session/prefix STRANDEL_WINEPREFIX=$session/prefix
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

    case "${1:-}" in
        --no-display)
            unset DISPLAY
            return 0
            ;;
        --use-display) [ -z "${DISPLAY:-}" ] || return 0 ;;
    esac
    # Xvfb picks a free display and writes its number once it takes connections.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$session/display" >/dev/null 2>&1 &
    session_xvfb=$!
    if ! wait_for "$session/display" 30 -q '^[0-9]'; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=:$(head -n 1 "$session/display")
}

start_watched_window() {
    (cd "$1" && "$WINE" "$2" "${@:4}") &
    app_pid=$!
    "$WINE" "$3" >"$session/watch.log" 2>/dev/null &
    wait_for "$session/watch.log" 600 -q '^rect '
}

wait_for() {
    local file=$1 seconds=$2
    shift 2
    local end=$((SECONDS + seconds))
    until grep -a "$@" "$file" >/dev/null 2>&1; do
        [ $SECONDS -lt "$end" ] || return 1
        sleep 0.2
    done
}

window_rect() {
    grep -a "^$1 " "$session/watch.log" | tail -n 1 | cut -d ' ' -f 2-5
}

# Two pictures of the whole screen in a row that are the same: nothing is being drawn any more.
# The last one is left in $session/screen.png.
wait_until_screen_still() {
    local end=$((SECONDS + 30))
    import -window root "$session/screen.png"
    while [ $SECONDS -lt $end ]; do
        sleep 0.5
        import -window root "$session/screen-next.png"
        cmp -s "$session/screen.png" "$session/screen-next.png" && return 0
        mv "$session/screen-next.png" "$session/screen.png"
    done
    return 1
}

take_screenshot() {
    local file=$1 crop=() margin=8
    if [ $# -eq 5 ]; then
        crop=(-crop "$(($4 - $2 + 2 * margin))x$(($5 - $3 + 2 * margin))+$(($2 - margin))+$(($3 - margin))" +repage)
    fi
    wait_until_screen_still || echo "the screen kept changing; taking it as it is" >&2
    # No time stamps in the picture: the same window gives the same file.
    convert "$session/screen.png" "${crop[@]}" -strip "$file"
}
