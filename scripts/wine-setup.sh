#!/usr/bin/env bash
# Makes the prepared Wine prefix of the Windows tests, unless it is there already: Japanese
# locale (ANSI code page 932), the dialog fonts mapped to the IPA fonts, Wine's own fonts
# (Marlett draws the caption buttons; Debian's Wine looks for them in the wrong folder), and a
# virtual desktop so that windows close at once.
# Usage: wine-setup.sh   (build/wineprefix-KEY, or build/wineprefix32-KEY for
# STRANDEL_WINE_BITS=32; scripts/wine-env.sh tells how KEY follows from what goes into it)
# A prefix once made is never replaced: what would make it differ makes another one. It is made
# beside its place and moved there whole, so that no program ever finds half of it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# One prefix serves every locale that its programs run under: it is made under the Japanese one.
unset STRANDEL_WINE_LOCALE STRANDEL_WINEPREFIX
source "$top/scripts/wine-env.sh"
prefix=$WINEPREFIX
[ -f "$prefix/.strandel-ready" ] && exit 0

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

# What stands in the prefix's place unprepared is no prefix of ours (Wine makes one where a
# program runs before the setup did): it goes aside, into an empty folder of its own, and the
# next setup removes it.
if [ -e "$prefix" ] && [ ! -f "$prefix/.strandel-ready" ]; then
    mv -T "$prefix" "$(mktemp -d "$prefix.unprepared.XXXXXX")" 2>/dev/null || true
fi
# Another setup of the same prefix may have been quicker: its prefix stays, and this one goes.
mv -T "$fresh" "$prefix" 2>/dev/null || [ -f "$prefix/.strandel-ready" ]
rm -rf "$prefix".unprepared.* 2>/dev/null || true
