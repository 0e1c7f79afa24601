# Sourced by the Wine scripts: the environment every Wine run of the tests shares.
# 64-bit Wine: the test programs are built for x86_64 (see cmake/mingw-x86_64.cmake).
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${STRANDEL_WINEPREFIX:-$top/build/wineprefix}
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko prompt; a crashing program ends at once instead of waiting in the debugger.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# Code page 932 for the programs; install-deps.sh generates the glibc locale.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
WINE=/usr/lib/wine/wine64
# Children started by Wine take the 64-bit loader too, never the 32-bit one.
export WINELOADER=$WINE
WINESERVER=/usr/lib/wine/wineserver

winepath_of() {
    printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"
}
