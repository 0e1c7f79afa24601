#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Strandel needs.
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
    cmake make g++ googletest libgtest-dev
    g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64-posix
    wine wine32:i386 wine64
    xvfb xdotool x11-utils imagemagick libx11-dev
    fonts-ipafont-mincho fonts-ipafont-gothic fonts-wine
    locales time python3 python3-pefile
    clang-14 libclang-rt-14-dev
)

if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
else
    sudo=
fi

# The glibc locales that Strandel's runs and tests use, as lines of /etc/locale.gen.
locales=(
    'ja_JP.UTF-8 UTF-8'    # Wine passes Japanese file names between Linux and Windows through it
    'ja_JP.SJIS SHIFT_JIS' # a Japanese user's character type, for the native tests of names
)

# Makes the missing ones, once for the machine. --keep-existing leaves the locale archive and
# what it holds in place: without it locale-gen deletes the archive first, and programs started
# meanwhile find no locale.
ensure_locales() {
    local entry complete=true
    for entry in "${locales[@]}"; do
        # Listed there, a locale is made again whenever locale-gen runs.
        grep -qxF "$entry" /etc/locale.gen 2>/dev/null ||
            echo "$entry" | $sudo tee -a /etc/locale.gen >/dev/null
        locale_exists "${entry%% *}" || complete=false
    done
    $complete && return 0
    # localedef warns that Shift_JIS is no superset of ASCII: what counts is the locale made.
    $sudo locale-gen --keep-existing >/dev/null 2>&1 || true
    for entry in "${locales[@]}"; do
        locale_exists "${entry%% *}" || {
            echo "locale-gen did not make ${entry%% *}" >&2
            return 1
        }
    done
}

# `locale -a` lists NAME.CODESET with the code set in lower case and without punctuation.
locale_exists() {
    local codeset=${1#*.}
    codeset=$(printf '%s' "$codeset" | tr -d -c '[:alnum:]' | tr '[:upper:]' '[:lower:]')
    locale -a 2>/dev/null | grep -qxF "${1%%.*}.$codeset"
}

# qemu-i386 runs the 32-bit test programs where the machine runs no 32-bit code. Debian 12's
# qemu 7.2 cannot run 32-bit Wine (kernel32.dll fails to load); the backported qemu 10 can.
ensure_qemu() {
    local version
    version=$(qemu-i386 --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\)\..*/\1/p' ||
        true)
    [ -n "$version" ] && [ "$version" -ge 10 ] && return 0
    export DEBIAN_FRONTEND=noninteractive
    . /etc/os-release
    if [ "${VERSION_CODENAME:-}" = bookworm ]; then
        local sources=/etc/apt/sources.list.d/bookworm-backports.sources
        if [ ! -f "$sources" ] && ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d; then
            printf '%s\n' 'Types: deb' 'URIs: http://deb.debian.org/debian' \
                'Suites: bookworm-backports' 'Components: main' \
                'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' | $sudo tee "$sources" >/dev/null
        fi
        $sudo apt-get update -qq
        $sudo apt-get install -y -qq --no-install-recommends -t bookworm-backports qemu-user \
            >/dev/null
    else
        $sudo apt-get install -y -qq --no-install-recommends qemu-user >/dev/null
    fi
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
ensure_locales
ensure_qemu
