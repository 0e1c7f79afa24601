#!/usr/bin/env bash
# Builds Strandel.exe and starts it under Wine with Japanese texts. Without a display it starts
# a virtual one, takes a picture of the window into build/run-window.png and closes the program.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
jobs=$(nproc)

bash scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs" --target strandel-join
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$jobs" --target Strandel strandel-join
echo "built build/win32/bin/Strandel.exe"

# Machines that cannot execute 32-bit x86 code (Wine's 32-bit loader fails to start) run the
# 64-bit build of the same program instead.
exe=$top/build/win32/bin/Strandel.exe
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    cmake --preset win64 >/dev/null
    cmake --build --preset win64 -j"$jobs" --target Strandel
    exe=$top/build/win64/bin/Strandel.exe
    echo "this machine runs no 32-bit code: starting the 64-bit build $exe"
fi
[ -f build/wineprefix/.strandel-ready ] || bash scripts/wine-setup.sh
source scripts/wine-env.sh

sample=$top/build/sample
mkdir -p "$sample"
printf '札幌\n1.5\n12\n東京\n2.5\n18\n' >"$sample/values.txt"
echo "drop $sample/values.txt on the window, type 3 and press Enter; Esc closes it"

if [ -n "${DISPLAY:-}" ]; then
    cd "$sample" && exec "$WINE" "$exe"
fi

display=:$((200 + RANDOM % 300))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap '"$WINESERVER" -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
(cd "$sample" && "$WINE" "$exe") &
sleep 12
import -window root "$top/build/run-window.png"
echo "no display: the window was drawn on a virtual one, see build/run-window.png"
