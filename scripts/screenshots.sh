#!/usr/bin/env bash
# Takes the pictures of Strandel's main window, of a join in progress and of the About box in
# docs/ from the 32-bit product, under Xvfb and 32-bit Wine (through qemu-i386 where the machine
# runs no 32-bit code), those of the main window and of a join under the English locale, and
# three of files joined: three files taken at once, the question that names its file, and a
# Japanese name on an English Windows.
#   screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export STRANDEL_WINE_BITS=32
if [ -z "${STRANDEL_SCREENSHOTS_RUNNING:-}" ]; then
    cmake --preset win32 >/dev/null
    cmake --build --preset win32 -j"$(nproc)" --target Strandel strandel-window-watch
    # The X11 drag source that drops the input of the join on the window.
    cmake --preset native >/dev/null
    cmake --build --preset native --target xdnd-drop
    STRANDEL_SCREENSHOTS_RUNNING=1 exec bash scripts/with-i386-emulation.sh bash "$0"
fi

bin=$(pwd)/build/win32/bin
source scripts/wine-session.sh
trap end_wine_session EXIT

# Starts the program in the session with the ARGUMENTS and takes the picture of its main window
# into FILE.
#   picture_main_window FILE [ARGUMENT...]
picture_main_window() {
    start_watched_window "$session" "$bin/Strandel.exe" "$bin/strandel-window-watch.exe" "${@:2}" ||
        { echo "the main window did not appear" >&2; exit 1; }
    read -r left top right bottom <<<"$(window_rect rect)"
    take_screenshot "$1" "$left" "$top" "$right" "$bottom"
}

# Files in the session's folder, with lines to join; each NAME.txt, its Windows path in $paths.
#   make_inputs NAME...
make_inputs() {
    paths=()
    mkdir -p "$session/data"
    for name in "$@"; do
        printf '札幌\n1.5\n12\n東京\n2.5\n18\n' >"$session/data/$name.txt"
        paths+=("$(winepath_of "$session/data/$name.txt")")
    done
}

# Joins by 3 with the window's keys and takes the picture of the question over the main window
# into FILE; Yes replaces the file.
picture_question() {
    xdotool type 3
    xdotool key Return
    wait_for "$session/watch.log" 60 -q '^boxrect ' || { echo "no question came" >&2; exit 1; }
    take_screenshot "$1" "$left" "$top" "$right" "$bottom"
    xdotool key Return
    wait_for "$session/watch.log" 60 -q '^status .*連結が終わりました' ||
        { echo "the join did not end" >&2; exit 1; }
}

close_main_window() {
    xdotool key Escape
    wait_for "$session/watch.log" 60 -qx gone || { echo "the main window did not close" >&2; exit 1; }
}

# Drops a large input on the main window, starts its join and takes the picture of the window
# while the join runs into FILE; Esc stops the join, which removes its output. The input is
# sparse, 100 GiB of zero bytes that take no room on the disk, so the share shown changes only
# about once a second and the screen stands still for the picture.
picture_join_in_progress() {
    local input=$session/long.txt progress others
    truncate -s 100G "$input"
    progress=$(status_texts_ending $'%\r')
    others=$(status_texts_ending $'[^\r]')
    build/native/bin/xdnd-drop $(((left + right) / 2)) $(((top + bottom) / 2)) "$input" ||
        { echo "the drop did not go through" >&2; exit 1; }
    wait_for_status_texts $((others + 1)) $'[^\r]' || { echo "the drop was not taken" >&2; exit 1; }
    xdotool type 1
    xdotool key Return
    # Past 0%, which looks as if nothing happened.
    wait_for_status_texts $((progress + 2)) $'%\r' || { echo "no progress was shown" >&2; exit 1; }
    take_screenshot "$1" "$left" "$top" "$right" "$bottom"
    xdotool key Escape
    wait_for_status_texts $((others + 2)) $'[^\r]' || { echo "the join did not stop" >&2; exit 1; }
    [ ! -e "$session/longJ.txt" ] || { echo "the stopped join left its output" >&2; exit 1; }
    rm -f "$input"
}

# How many status texts the watcher has seen whose first line ends in END: the progress ends
# its first line in % and CR, the other texts are of one line, so they are told apart by that
# alone.
status_texts_ending() {
    LC_ALL=C grep -acE "^status .*$1\$" "$session/watch.log" || true
}

# Until there are COUNT such texts; 1 after 60 s.
wait_for_status_texts() {
    local end=$((SECONDS + 60))
    until [ "$(status_texts_ending "$2")" -ge "$1" ]; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
}

# Drawn on a virtual display even where there is a real one, so the pictures are the same.
start_wine_session
picture_main_window docs/main-window.png

# The About entry is the last item of the system menu: Alt+Space opens the menu, Up wraps to it.
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2))
xdotool key alt+space
wait_until_screen_still
xdotool key Up Return
wait_for "$session/watch.log" 60 -q '^boxrect ' || { echo "the About box did not appear" >&2; exit 1; }
take_screenshot docs/about-box.png $(window_rect boxrect)
xdotool key Escape
wait_until_screen_still
picture_join_in_progress docs/join-progress.png
close_main_window

# The main window once more, as on an English Windows (ANSI code page 1252), in a session of its
# own.
(
    export STRANDEL_WINE_LOCALE=en_US.UTF-8
    source scripts/wine-session.sh
    trap end_wine_session EXIT
    start_wine_session
    picture_main_window docs/main-window-en.png
    picture_join_in_progress docs/join-progress-en.png
    close_main_window
)

# Three files taken at once, as a drop on the window or on the program's icon takes them; the
# output of the second is there already, so the question names it.
(
    source scripts/wine-session.sh
    trap end_wine_session EXIT
    start_wine_session
    make_inputs 札幌 売上 東京
    printf 'old\n' >"$session/data/売上J.txt"
    picture_main_window docs/drop-three-files.png "${paths[@]}"
    picture_question docs/overwrite-named.png
    close_main_window
)

# A Japanese name, which code page 1252 cannot hold, joined on an English Windows.
(
    export STRANDEL_WINE_LOCALE=en_US.UTF-8
    source scripts/wine-session.sh
    trap end_wine_session EXIT
    start_wine_session
    make_inputs データ Café
    printf 'old\n' >"$session/data/データJ.txt"
    picture_main_window "$session/started.png" "${paths[@]}"
    picture_question docs/english-japanese-name.png
    close_main_window
)
echo "wrote docs/main-window.png, docs/join-progress.png, docs/about-box.png," \
    "docs/main-window-en.png, docs/join-progress-en.png, docs/drop-three-files.png," \
    "docs/overwrite-named.png and docs/english-japanese-name.png"
