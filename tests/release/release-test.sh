#!/usr/bin/env bash
# Packs the release zip from the built programs as scripts/release.sh does, checks it, unpacks it
# into a folder whose name has code page 932 characters with a second byte of 0x5C ("\"), and
# uses both programs from there: a dropped file joined end to end in the window, and the same
# join from a command prompt.
#   release-test.sh VERSION STRANDEL_EXE JOIN_EXE WATCH_EXE XDND_DROP BUILD_FOLDER...
set -euo pipefail
version=$1
exe=$(realpath "$2")
join=$(realpath "$3")
watch=$(realpath "$4")
drop=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

source "$top/scripts/wine-session.sh"
start_wine_session
work=$session
source "$top/tests/e2e/window-driver.sh"
use_drop_tool "$drop"
test_started=$SECONDS
# Code page 932 bytes of TEXT in the variable NAME, a last line end included.
set_cp932() {
    local bytes
    bytes=$(cp932 "$2"; echo .)
    printf -v "$1" '%s' "${bytes%.}"
}

# Packed twice, at another time and from copies of other times in another folder: the same
# bytes. Zip times go in steps of two seconds.
zip=Strandel-$version-win32.zip
pack() { SOURCE_DATE_EPOCH=1767225600 python3 "$top/scripts/pack-release.py" "$version" "$@" >/dev/null; }
pack "$work/release" "$exe" "$join"
sleep 2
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
set_cp932 joined_by_3 $'札幌,1.5,12\r\n東京,2.5,18\r\n大阪,3.5,'
set_cp932 joined_by_2 $'札幌,1.5\r\n12,東京\r\n2.5,18\r\n大阪,3.5\r\n'
before=$(cd "$folder" && find . | sort)

start_watched "$app" Strandel.exe "$watch"
drop_on_window "$input"
xdotool key Tab
xdotool type 3
xdotool key Return
wait_line "status $(cp932 '連結が終わりました。')" 120
wait_bytes "$output" "$joined_by_3"
# Again: the question is captioned with the program's name, found past the 0x5C bytes of its
# folder; Yes, the default button, writes the file anew.
printf 'old' >"$output"
xdotool key Return
wait_line "box Strandel	$(cp932 'ファイルを上書きします。')" 60
xdotool key Return
wait_bytes "$output" "$joined_by_3"
xdotool key Escape
wait_line gone 60
wait "$app_pid" || true
after=$(cd "$folder" && find . | sort)
[ "$after" = "$(printf '%s\n./表J.txt' "$before" | sort)" ] ||
    fail "the window wrote more than its output: $(diff <(echo "$before") <(echo "$after"))"

# The command-line join from the same folder, on the same file by a relative path.
join_from_folder() {
    (cd "$app" && "$WINE" strandel-join.exe "$@" </dev/null >"$work/out" 2>"$work/err")
}
join_from_folder --version || fail "strandel-join --version"
[ "$(tr -d '\r' <"$work/out")" = "$version" ] || fail "strandel-join --version: $(cat "$work/out")"
status=0
join_from_folder 2 '..\表.txt' || status=$?
[ $status = 1 ] || fail "an existing output without -y: exit $status, not 1"
wait_bytes "$output" "$joined_by_3"
join_from_folder -y 2 '..\表.txt' || fail "strandel-join -y 2: exit $?, $(cat "$work/err")"
set_cp932 done_line $'連結が終わりました。\r\n'
[ "$(od -An -c "$work/out")" = "$(printf '%s' "$done_line" | od -An -c)" ] ||
    fail "strandel-join said $(iconv -f CP932 -t UTF-8 "$work/out")"
wait_bytes "$output" "$joined_by_2"

echo "PASS in $((SECONDS - test_started)) s"
