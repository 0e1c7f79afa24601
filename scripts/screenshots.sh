#!/usr/bin/env bash
# Takes the pictures of Strandel's main window and About box in docs/ from the 32-bit product,
# under Xvfb and 32-bit Wine (through qemu-i386 where the machine runs no 32-bit code).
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
# Drawn on a virtual display even where there is a real one, so the pictures are the same.
start_wine_session
start_watched_window "$session" "$bin/Strandel.exe" "$bin/strandel-window-watch.exe" ||
    { echo "the main window did not appear" >&2; exit 1; }
read -r left top right bottom <<<"$(window_rect rect)"
take_screenshot docs/main-window.png "$left" "$top" "$right" "$bottom"

# The About entry is the last item of the system menu: Alt+Space opens the menu, Up wraps to it.
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2))
xdotool key alt+space
wait_until_screen_still
xdotool key Up Return
wait_for "$session/watch.log" 60 -q '^boxrect ' || { echo "the About box did not appear" >&2; exit 1; }
take_screenshot docs/about-box.png $(window_rect boxrect)
xdotool key Escape
wait_until_screen_still
xdotool key Escape
wait_for "$session/watch.log" 60 -qx gone || { echo "the main window did not close" >&2; exit 1; }
echo "wrote docs/main-window.png and docs/about-box.png"
