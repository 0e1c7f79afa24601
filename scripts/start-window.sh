#!/usr/bin/env bash
# Starts a built Strandel.exe under Wine, beside a sample file. Without a display it draws the
# window on a virtual one, takes a picture of it into build/run-window.png and closes the program.
#   start-window.sh EXE WATCH_EXE   (STRANDEL_WINE_BITS=32 for the 32-bit build)
# WATCH_EXE, the window watcher of the same build, tells when the window is up.
set -euo pipefail
exe=$(realpath "$1")
watch=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-session.sh"
trap end_wine_session EXIT

sample=$root/build/sample
mkdir -p "$sample"
printf '札幌\n1.5\n12\n東京\n2.5\n18\n' >"$sample/values.txt"

if [ -n "${DISPLAY:-}" ]; then
    start_wine_session --use-display
    echo "drop $sample/values.txt on the window, type 3 and press Enter; Esc closes it"
    cd "$sample"
    "$WINE" "$exe"
    exit
fi

start_wine_session
if ! start_watched_window "$sample" "$exe" "$watch"; then
    echo "the window did not appear" >&2
    exit 1
fi
take_screenshot "$root/build/run-window.png" $(window_rect rect)
echo "no display: the window was drawn on a virtual one, see build/run-window.png"
