#!/usr/bin/env bash
# Drives the built Strandel.exe from outside, as a user would: a real drag and drop from X11, keys
# from xdotool, the window watched by a second Windows process.
#   e2e.sh STRANDEL_EXE WATCH_EXE XDND_DROP
# It runs in a Wine session of its own (scripts/wine-session.sh).
set -euo pipefail
exe=$(realpath "$1")
watch=$(realpath "$2")
drop=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/wine-session.sh"
start_wine_session
work=$session

fail() {
    echo "FAIL: $*" >&2
    echo "--- watcher log (code page 932 shown as UTF-8)" >&2
    iconv -f CP932 -t UTF-8 "$work/watch.log" >&2 || cat "$work/watch.log" >&2
    exit 1
}

if [ ! -x "$drop" ]; then
    cc -std=c11 -D_POSIX_C_SOURCE=200809L -o "$work/xdnd-drop" "$here/xdnd-drop.c" -lX11
    drop=$work/xdnd-drop
fi

cp932() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
# Waits until the watcher has printed LINE, for at most SECONDS.
wait_line() {
    wait_for "$work/watch.log" "$2" -qxF -- "$1" ||
        fail "no line '$(printf '%s' "$1" | iconv -f CP932 -t UTF-8)' within ${2}s"
}
# Waits until FILE holds exactly BYTES.
wait_bytes() {
    local file=$1 bytes=$2 end=$((SECONDS + 120))
    until [ -f "$file" ] && [ "$(od -An -c "$file")" = "$(printf '%s' "$bytes" | od -An -c)" ]; do
        [ $SECONDS -lt $end ] || fail "$file does not hold the expected bytes"
        sleep 0.3
    done
}

# A renamed copy in a folder with a blank: message boxes take the name of the running file.
mkdir -p "$work/app dir" "$work/data dir"
cp "$exe" "$work/app dir/Renamed Tool.exe"
input="$work/data dir/my data%1.txt"
output="$work/data dir/my data%1J.txt"
printf 'a\r\nb\nc\nd\n' >"$input"
joined=$'a,b\r\nc,d\r\n'

started=$SECONDS
(cd "$work/app dir" && "$WINE" "Renamed Tool.exe") &
app_pid=$!
start_window_watch "$watch"
wait_for "$work/watch.log" 600 -q '^rect ' || fail "the main window did not appear"
echo "window up after $((SECONDS - started)) s"
read -r left top right bottom <<<"$(window_rect rect)"
wait_line "status $(cp932 'テキストファイルをここへドラッグする')" 60

"$drop" $(((left + right) / 2)) $(((top + bottom) / 2)) "$input" || fail "the drop did not go through"
wait_line "status $(cp932 'ファイルがドロップされました。')" 60

# The focus starts on OK: Tab reaches the count field.
xdotool key Tab
xdotool type 2
xdotool key Return
wait_line "status $(cp932 '連結が終わりました。')" 120
wait_bytes "$output" "$joined"

# OK again: the question comes, captioned with the file's name; No keeps the file.
printf 'old' >"$output"
xdotool key Return
question="box Renamed Tool	$(cp932 'ファイルを上書きします。')"
wait_line "$question" 60
xdotool key Tab Return
# Yes, the default button, replaces it.
xdotool key Return
end=$((SECONDS + 60))
until [ "$(grep -acxF -- "$question" "$work/watch.log")" -ge 2 ]; do
    [ $SECONDS -lt $end ] || fail "the second question did not come"
    sleep 0.3
done
[ "$(cat "$output")" = old ] || fail "the answer No changed the output"
xdotool key Return
wait_bytes "$output" "$joined"

xdotool key Escape
wait_line gone 60
wait "$app_pid" || true
left_over=$(ls -A "$work/data dir" | sort | tr '\n' '|')
[ "$left_over" = "my data%1.txt|my data%1J.txt|" ] || fail "unexpected files: $left_over"
echo "PASS in $((SECONDS - started)) s"
