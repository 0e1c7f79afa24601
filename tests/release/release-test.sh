#!/usr/bin/env bash
# Packs the release zip from the built programs as scripts/release.sh does, checks it, unpacks it
# into a folder whose name has code page 932 characters with a second byte of 0x5C ("\"), and
# runs both programs from there once: the window comes up and closes, writing nothing, and the
# command-line join joins a file beside it. (The end-to-end test drives the window itself.)
#   release-test.sh VERSION STRANDEL_EXE JOIN_EXE WATCH_EXE BUILD_FOLDER...
set -euo pipefail
version=$1
exe=$(realpath "$2")
join=$(realpath "$3")
watch=$(realpath "$4")
shift 4
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

source "$top/scripts/wine-session.sh"
trap end_wine_session EXIT
start_wine_session
work=$session
source "$top/tests/e2e/window-driver.sh"
test_started=$SECONDS
cp932() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# Code page 932 bytes of TEXT in the variable NAME, a last line end included.
set_cp932() {
    local bytes
    bytes=$(cp932 "$2"; echo .)
    printf -v "$1" '%s' "${bytes%.}"
}

# Packed twice, the second time from copies of other times in another folder: the same bytes,
# and the time of every entry is the one asked for, whatever the clock says.
export SOURCE_DATE_EPOCH=1767225600
zip=Strandel-$version-win32.zip
pack() { python3 "$top/scripts/pack-release.py" "$version" "$@" >/dev/null; }
pack "$work/release" "$exe" "$join"
mkdir "$work/copies"
cp "$exe" "$join" "$work/copies/"
touch -d 2001-02-03 "$work/copies/"*
(cd "$work/copies" && pack "$work/release again" Strandel.exe strandel-join.exe)
cmp "$work/release/$zip" "$work/release again/$zip" || fail "packing again gave another zip"
python3 "$here/check-package.py" "$work/release/$zip" "$version" "$exe" "$join" "$@" ||
    fail "the package"

# Unpacked as Windows does, by the names' UTF-8 flag. ソ and 表 end in the byte 0x5C.
folder=$work/ソフト表
python3 -m zipfile -e "$work/release/$zip" "$folder"
app=$folder/Strandel-$version
input=$folder/表.txt
output=$folder/表J.txt
cp932 $'札幌\r\n1.5\n12\n東京\n2.5\n18\n大阪\n3.5\n' >"$input"
before=$(cd "$folder" && find . | sort)

start_watched "$app" Strandel.exe "$watch"
# shellcheck disable=SC2086
xdotool mousemove $window_centre
xdotool key Escape
wait_line gone 60
wait "$app_pid" || true
[ "$(cd "$folder" && find . | sort)" = "$before" ] || fail "the window wrote into its folder"

# The command-line join from the same folder, on the file beside it by a relative path.
(cd "$app" && "$WINE" strandel-join.exe 2 '..\表.txt' </dev/null >"$work/out" 2>"$work/err") ||
    fail "strandel-join 2: exit $?, $(cat "$work/err")"
set_cp932 done_line $'連結が終わりました: ..\\表J.txt\r\n'
[ "$(od -An -c "$work/out")" = "$(printf '%s' "$done_line" | od -An -c)" ] ||
    fail "strandel-join said $(iconv -f CP932 -t UTF-8 "$work/out")"
set_cp932 joined_by_2 $'札幌,1.5\r\n12,東京\r\n2.5,18\r\n大阪,3.5\r\n'
wait_bytes "$output" "$joined_by_2"

echo "PASS in $((SECONDS - test_started)) s"
