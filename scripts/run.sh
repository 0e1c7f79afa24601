#!/usr/bin/env bash
# Builds Strandel.exe and starts it under Wine with Japanese texts (scripts/start-window.sh).
# Without a display it takes a picture of the window into build/run-window.png.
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

# Where no 32-bit x86 code runs (Wine's 32-bit loader fails to start), qemu runs it for the
# time the window is open; that needs root. Failing that, the 64-bit build of the same program
# is started instead.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    STRANDEL_WINE_BITS=32 exec bash scripts/start-window.sh "$top/build/win32/bin/Strandel.exe"
elif [ -w /proc/sys/fs/binfmt_misc/register ] && command -v qemu-i386 >/dev/null; then
    echo "this machine runs no 32-bit code: Strandel.exe runs under qemu-i386"
    STRANDEL_WINE_BITS=32 exec bash scripts/with-i386-emulation.sh \
        bash scripts/start-window.sh "$top/build/win32/bin/Strandel.exe"
fi
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$jobs" --target Strandel
echo "this machine runs no 32-bit code: starting the 64-bit build of the same program"
exec bash scripts/start-window.sh "$top/build/win64/bin/Strandel.exe"
