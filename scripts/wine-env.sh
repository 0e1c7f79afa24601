# Sourced by the Wine scripts: the environment every Wine run of the tests shares.
# STRANDEL_WINE_BITS=32 runs the 32-bit programs (preset win32) under 32-bit Wine in a prefix
# of their own; otherwise the 64-bit ones (preset win64) run under 64-bit Wine.
strandel_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEDEBUG=-all
# No Mono or Gecko prompt; a crashing program ends at once instead of waiting in the debugger.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# Code page 932 for the programs; install-deps.sh generates the glibc locale.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
if [ "${STRANDEL_WINE_BITS:-64}" = 32 ]; then
    export WINEPREFIX=${STRANDEL_WINEPREFIX:-$strandel_root/build/wineprefix32}
    export WINEARCH=win32
    WINE=/usr/lib/wine/wine
    # The 64-bit server serves 32-bit programs too, and runs natively where they are emulated.
    export WINESERVER=/usr/lib/wine/wineserver64
else
    export WINEPREFIX=${STRANDEL_WINEPREFIX:-$strandel_root/build/wineprefix}
    export WINEARCH=win64
    WINE=/usr/lib/wine/wine64
    WINESERVER=/usr/lib/wine/wineserver
fi
# Children started by Wine take the same loader, never the other one.
export WINELOADER=$WINE

winepath_of() {
    printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"
}
