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
    locales time python3
    clang-14 libclang-rt-14-dev
    gcc-multilib g++-multilib qemu-user
)

if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
else
    sudo=
fi

# Wine passes Japanese file names between Linux and Windows through this glibc locale.
ensure_japanese_locale() {
    locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$' && return 0
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
        echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    ensure_japanese_locale
    exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
ensure_japanese_locale
