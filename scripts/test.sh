#!/usr/bin/env bash
# Builds everything and runs every test: natively, then the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset native
cmake --build --preset native -j"$(nproc)"
ctest --preset native -j"$(nproc)"

cmake --preset win32
cmake --build --preset win32 -j"$(nproc)"
bash scripts/wine-setup.sh
ctest --preset win32
