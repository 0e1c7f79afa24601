#!/usr/bin/env bash
# Builds everything and runs every test: natively (plain, then under AddressSanitizer and
# UBSan, then under ThreadSanitizer, then a short fuzzing run), and the Windows tests under
# Wine, built both as 64-bit programs and as the 32-bit product, whose resources are checked
# too.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/install-deps.sh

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
ctest --preset fuzz

# The 64-bit build of the Windows tests under 64-bit Wine, at native speed.
cmake --preset win64
cmake --build --preset win64 -j"$jobs"
bash scripts/wine-setup.sh
ctest --preset win64

# The 32-bit product and its tests under 32-bit Wine. Where the machine runs no 32-bit x86 code,
# qemu-i386 runs it, registered for these steps only; the check first proves that this works
# from a brand-new machine's state, whatever the state of this one, which it leaves untouched.
bash tests/i386-emulation-check.sh
cmake --preset win32
cmake --build --preset win32 -j"$jobs"
STRANDEL_WINE_BITS=32 bash scripts/with-i386-emulation.sh \
    bash -c 'bash scripts/wine-setup.sh && ctest --preset win32'
