# Sourced by the Wine scripts: the environment every Wine run of the tests shares.
# STRANDEL_WINE_BITS=32 runs the 32-bit programs (preset win32) under 32-bit Wine in a prefix
# of their own; otherwise the 64-bit ones (preset win64) run under 64-bit Wine.
# STRANDEL_WINEPREFIX, when set, is the prefix to run in instead of the prepared one (a Wine
# session's copy, say).
strandel_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEDEBUG=-all
# No Mono or Gecko prompt; a crashing program ends at once instead of waiting in the debugger.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# The programs' locale: Japanese, ANSI code page 932, unless STRANDEL_WINE_LOCALE names another
# UTF-8 locale (en_US.UTF-8 gives 1252, zh_CN.UTF-8 936). Wine passes file names between Linux and
# Windows through the glibc locale of that name: install-deps.sh generates the Japanese one, and
# one that the system lacks is made once, privately, under build/locales.
wine_locale=${STRANDEL_WINE_LOCALE:-ja_JP.UTF-8}
if [ "$(LC_ALL=$wine_locale locale charmap 2>/dev/null)" != UTF-8 ]; then
    export LOCPATH=$strandel_root/build/locales
    if [ ! -d "$LOCPATH/$wine_locale" ]; then
        mkdir -p "$LOCPATH"
        # Made aside and moved in whole, so that a run beside this one never finds half of it.
        locale_draft=$(mktemp -d "$LOCPATH/.draft.XXXXXX")
        localedef -i "${wine_locale%%.*}" -f UTF-8 "$locale_draft/$wine_locale" >/dev/null 2>&1 ||
            true
        mv -T "$locale_draft/$wine_locale" "$LOCPATH/$wine_locale" 2>/dev/null || true
        rm -rf "$locale_draft"
        [ -d "$LOCPATH/$wine_locale" ] ||
            echo "no glibc locale $wine_locale: file names beyond ASCII will not pass" >&2
    fi
fi
# The shell running this script takes no locale from LOCPATH and would warn; its children do.
export LANG=$wine_locale LC_ALL=$wine_locale 2>/dev/null
# STRANDEL_WINE_MESSAGES=LOCALE: the programs' messages in another language, with the same code
# page. Wine takes the user's interface language from LC_MESSAGES and the code page from LC_CTYPE.
if [ -n "${STRANDEL_WINE_MESSAGES:-}" ]; then
    unset LC_ALL
    export LC_MESSAGES=$STRANDEL_WINE_MESSAGES
fi
if [ "${STRANDEL_WINE_BITS:-64}" = 32 ]; then
    prepared_prefix=$strandel_root/build/wineprefix32
    export WINEARCH=win32
    WINE=/usr/lib/wine/wine
    # The 64-bit server serves 32-bit programs too, and runs natively where they are emulated.
    export WINESERVER=/usr/lib/wine/wineserver64
else
    prepared_prefix=$strandel_root/build/wineprefix
    export WINEARCH=win64
    WINE=/usr/lib/wine/wine64
    WINESERVER=/usr/lib/wine/wineserver
fi
# The prepared prefix (scripts/wine-setup.sh) is made once for what goes into it: the scripts
# that make it and the Wine that fills it (its version, and the wine.inf that wineboot installs,
# after whose change Wine would rework a prefix as it starts). Other scripts or another Wine give
# another prefix beside it, so that no prefix is replaced while a program runs from it.
prepared_prefix+=-$({
    cat "$strandel_root/scripts/wine-setup.sh" "$strandel_root/scripts/wine-env.sh" \
        /usr/share/wine/wine.inf
    "$WINESERVER" --version
} 2>/dev/null | sha256sum | cut -c 1-12)
export WINEPREFIX=${STRANDEL_WINEPREFIX:-$prepared_prefix}
# Children started by Wine take the same loader, never the other one.
export WINELOADER=$WINE

winepath_of() {
    printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"
}
