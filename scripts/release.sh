#!/usr/bin/env bash
# Builds the 32-bit product from the sources, in a build folder of its own made afresh, and packs
# what a Windows user downloads:
#   build/release/Strandel-<version>-win32.zip         the programs, the readme and the license
#   build/release/Strandel-<version>-win32.zip.sha256  its sha256sum line
# Two builds of the same commit give the same bytes, wherever the sources lie.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
    echo "warning: the sources differ from their commit; this release is of no commit" >&2
fi
# The zip's entries carry the commit's time, the same in every build of it.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && commit_time=$(git log -1 --format=%ct 2>/dev/null); then
    export SOURCE_DATE_EPOCH=$commit_time
fi

rm -rf build/release-win32 build/release
cmake --preset release
cmake --build --preset release -j"$(nproc)"
# The version has one home, the project() line of CMakeLists.txt.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release-win32/CMakeCache.txt)
python3 scripts/pack-release.py "$version" build/release build/release-win32/bin/Strandel.exe \
    build/release-win32/bin/strandel-join.exe
