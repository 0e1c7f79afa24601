#!/usr/bin/env bash
# Builds everything and runs every test: natively (plain, then under AddressSanitizer and
# UBSan, then under ThreadSanitizer, then a short fuzzing run), and the Windows tests under
# Wine, built both as 64-bit programs and as the 32-bit product, whose resources are checked
# too. The tests of each build run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/install-deps.sh

# Where the machine runs no 32-bit x86 code, qemu-i386 runs it, registered for the steps of the
# 32-bit product only; the check first proves that this works from a brand-new machine's state,
# whatever the state of this one, which it leaves untouched. It runs before anything else
# registers qemu, so that it sees the machine as it was found.
bash tests/i386-emulation-check.sh

# The prepared Wine prefixes, made while the Linux builds and tests run: each takes a quarter of
# a minute to make (and nothing where it is there already). A run that stops early waits for
# them, so that it leaves no Wine program behind.
wine_setup_log=$(mktemp)
trap 'wait; rm -f "$wine_setup_log"' EXIT
{
    bash scripts/wine-setup.sh &&
        STRANDEL_WINE_BITS=32 bash scripts/with-i386-emulation.sh bash scripts/wine-setup.sh
} >"$wine_setup_log" 2>&1 &
wine_setup=$!

cmake --preset native
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

cmake --preset sanitize
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs"

# The tests that start threads, which write behind, under ThreadSanitizer. Without address space randomisation, which leaves its shadow memory no room on
# some kernels.
cmake --preset threads
cmake --build --preset threads -j"$jobs"
setarch "$(uname -m)" -R ctest --preset threads -j"$jobs"

cmake --preset fuzz
cmake --build --preset fuzz -j"$jobs"
ctest --preset fuzz -j"$jobs"

cmake --preset win64
cmake --build --preset win64 -j"$jobs"
cmake --preset win32
cmake --build --preset win32 -j"$jobs"
if ! wait "$wine_setup"; then
    cat "$wine_setup_log" >&2
    echo "the Wine prefixes could not be prepared" >&2
    exit 1
fi

# The 64-bit build of the Windows tests under 64-bit Wine, at native speed, and the 32-bit
# product and its tests under 32-bit Wine. The tests that drive the program's windows (label
# window) come after the others, one at a time: they judge how soon a window answers, and tests
# beside them would slow it down.
ctest --preset win64 -j"$jobs" -LE window
ctest --preset win64 -L window
STRANDEL_WINE_BITS=32 bash scripts/with-i386-emulation.sh \
    bash -c "ctest --preset win32 -j$jobs -LE window && ctest --preset win32 -L window"
