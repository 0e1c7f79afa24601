#!/usr/bin/env bash
# Starts a built Strandel.exe under Wine, beside a sample file. Without a display it starts a
# virtual one, takes a picture of the window into build/run-window.png and closes the program.
#   start-window.sh EXE   (STRANDEL_WINE_BITS=32 for the 32-bit build)
set -euo pipefail
exe=$1
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/wine-env.sh"
[ -f "$WINEPREFIX/.strandel-ready" ] || bash "$top/scripts/wine-setup.sh"

sample=$top/build/sample
mkdir -p "$sample"
printf '札幌\n1.5\n12\n東京\n2.5\n18\n' >"$sample/values.txt"
echo "drop $sample/values.txt on the window, type 3 and press Enter; Esc closes it"

if [ -n "${DISPLAY:-}" ]; then
    cd "$sample" && "$WINE" "$exe"
    exit
fi

display=:$((200 + RANDOM % 300))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap '"$WINESERVER" -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
(cd "$sample" && "$WINE" "$exe") &
sleep 15
import -window root "$top/build/run-window.png"
echo "no display: the window was drawn on a virtual one, see build/run-window.png"
