#!/usr/bin/env bash
# Makes a fresh Wine prefix for the Windows tests: Japanese locale (ANSI code page 932), the
# dialog fonts mapped to the IPA fonts, Wine's own fonts (Marlett draws the caption buttons;
# Debian's Wine looks for them in the wrong folder), and a virtual desktop so that windows close
# at once.
# Usage: wine-setup.sh [PREFIX]   (default build/wineprefix, or build/wineprefix32 for
# STRANDEL_WINE_BITS=32)
# The new prefix is made beside the one in use and then moved into its place: a program that
# runs from the old one meanwhile goes on, and the only Wine server this ends is its own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] && export STRANDEL_WINEPREFIX=$1
# One prefix serves every locale that its programs run under: it is made under the Japanese one.
unset STRANDEL_WINE_LOCALE
source "$top/scripts/wine-env.sh"
prefix=$WINEPREFIX

mkdir -p "$(dirname "$prefix")"
# Beside it, on the same file system, so that moving it into place is a rename.
fresh=$(mktemp -d "$prefix.new.XXXXXX")
reg=$(mktemp --suffix=.reg)
trap 'rm -rf "$fresh" "$reg"' EXIT
export WINEPREFIX=$fresh
"$WINE" wineboot -i >/dev/null 2>&1 || true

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
# The new prefix's server, started by wineboot, writes the registry out as it ends.
"$WINESERVER" -w
touch "$fresh/.strandel-ready"

# A folder cannot be renamed over one that holds files: the old prefix goes aside first, into an
# empty folder of its own.
if [ -e "$prefix" ]; then
    mv -T "$prefix" "$(mktemp -d "$prefix.old.XXXXXX")"
fi
# Another setup of the same prefix may have been quicker: its prefix, as fresh, stays.
mv -T "$fresh" "$prefix" 2>/dev/null || [ -f "$prefix/.strandel-ready" ]
# A server of an old prefix may still write its registry there as it ends: what it leaves, the
# next setup removes.
rm -rf "$prefix".old.* 2>/dev/null || true
