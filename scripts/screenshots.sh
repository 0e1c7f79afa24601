#!/usr/bin/env bash
# Takes the pictures of Strandel's main window and About box in docs/ from the 32-bit product,
# under Xvfb and 32-bit Wine (through qemu-i386 where the machine runs no 32-bit code), one of
# the main window under the English locale, and three of files joined: three files taken at
# once, the question that names its file, and a Japanese name on an English Windows.
#   screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export STRANDEL_WINE_BITS=32
if [ -z "${STRANDEL_SCREENSHOTS_RUNNING:-}" ]; then
    cmake --preset win32 >/dev/null
    cmake --build --preset win32 -j"$(nproc)" --target Strandel strandel-window-watch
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
close_main_window

# The main window once more, as on an English Windows (ANSI code page 1252), in a session of its
# own.
(
    export STRANDEL_WINE_LOCALE=en_US.UTF-8
    source scripts/wine-session.sh
    trap end_wine_session EXIT
    start_wine_session
    picture_main_window docs/main-window-en.png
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
echo "wrote docs/main-window.png, docs/about-box.png, docs/main-window-en.png," \
    "docs/drop-three-files.png, docs/overwrite-named.png and docs/english-japanese-name.png"
