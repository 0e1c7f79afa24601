#!/usr/bin/env bash
# Takes the pictures of Strandel's main window and About box in docs/ from the 32-bit product,
# under Xvfb and 32-bit Wine (through qemu-i386 where the machine runs no 32-bit code), and one of
# the main window under the English locale.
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

# Starts the program in the session and takes the picture of its main window into FILE.
picture_main_window() {
    start_watched_window "$session" "$bin/Strandel.exe" "$bin/strandel-window-watch.exe" ||
        { echo "the main window did not appear" >&2; exit 1; }
    read -r left top right bottom <<<"$(window_rect rect)"
    take_screenshot "$1" "$left" "$top" "$right" "$bottom"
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
echo "wrote docs/main-window.png, docs/about-box.png and docs/main-window-en.png"
