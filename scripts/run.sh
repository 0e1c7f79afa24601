#!/usr/bin/env bash
# Builds Strandel.exe and starts it under Wine with Japanese texts (scripts/start-window.sh).
# Without a display it takes a picture of the window into build/run-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
window_targets=(Strandel strandel-join strandel-window-watch)

bash scripts/install-deps.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$jobs" --target "${window_targets[@]}"
echo "built build/win32/bin/Strandel.exe"

# Where the machine runs no 32-bit x86 code, qemu-i386 runs it for as long as the window is open.
if bash scripts/with-i386-emulation.sh --possible; then
    STRANDEL_WINE_BITS=32 exec bash scripts/with-i386-emulation.sh bash scripts/start-window.sh \
        build/win32/bin/Strandel.exe build/win32/bin/strandel-window-watch.exe
fi
echo "Strandel.exe cannot run here (the reason is above): starting the 64-bit build of the" \
    "same program instead" >&2
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$jobs" --target "${window_targets[@]}"
exec bash scripts/start-window.sh build/win64/bin/Strandel.exe \
    build/win64/bin/strandel-window-watch.exe
