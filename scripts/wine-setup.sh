#!/usr/bin/env bash
# Makes a fresh Wine prefix for the Windows tests: Japanese locale (ANSI code page 932), the
# dialog fonts mapped to the IPA fonts, Wine's own fonts (Marlett draws the caption buttons;
# Debian's Wine looks for them in the wrong folder), and a virtual desktop so that windows close
# at once.
# Usage: wine-setup.sh [PREFIX]   (default build/wineprefix, or build/wineprefix32 for
# STRANDEL_WINE_BITS=32)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] && export STRANDEL_WINEPREFIX=$1
# One prefix serves every locale that its programs run under: it is made under the Japanese one.
unset STRANDEL_WINE_LOCALE
source "$top/scripts/wine-env.sh"
prefix=$WINEPREFIX

if [ -e "$prefix" ]; then
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$prefix"
fi
mkdir -p "$prefix"
"$WINE" wineboot -i >/dev/null 2>&1 || true

reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
printf '%s\r\n' \
    'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"ＭＳ Ｐ明朝"="IPAPMincho"' '"ＭＳ 明朝"="IPAMincho"' \
    '"ＭＳ Ｐゴシック"="IPAPGothic"' '"ＭＳ ゴシック"="IPAGothic"' '"MS UI Gothic"="IPAPGothic"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts]' '"Path"="Z:\\usr\\share\\wine\\fonts"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1024x768"' '' |
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$reg"
"$WINE" reg import "$(winepath_of "$reg")" >/dev/null 2>&1
"$WINESERVER" -w
touch "$prefix/.strandel-ready"
