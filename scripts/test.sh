#!/usr/bin/env bash
# Builds everything and runs every test: natively (plain, then under AddressSanitizer and
# UBSan, then a short fuzzing run), as 32-bit x86 programs under qemu, the 32-bit Windows
# product with a check of its resources, and the Windows tests under Wine.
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

cmake --preset fuzz
cmake --build --preset fuzz -j"$jobs"
ctest --preset fuzz

# The join has code that only a 32-bit build takes, as the shipped program is one.
cmake --preset linux32
cmake --build --preset linux32 -j"$jobs"
ctest --preset linux32 -j"$jobs"

cmake --preset win32
cmake --build --preset win32 -j"$jobs"
ctest --preset win32

# This machine kind cannot execute 32-bit x86 code, so the Windows tests are built as 64-bit
# programs from the same sources and run under 64-bit Wine.
cmake --preset win64
cmake --build --preset win64 -j"$jobs"
bash scripts/wine-setup.sh
ctest --preset win64
