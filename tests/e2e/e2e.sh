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
trap end_wine_session EXIT
start_wine_session
work=$session
source "$here/window-driver.sh"
use_drop_tool "$drop"

# A renamed copy in a folder with a blank: message boxes take the name of the running file.
mkdir -p "$work/app dir" "$work/data dir"
cp "$exe" "$work/app dir/Renamed Tool.exe"
input="$work/data dir/my data%1.txt"
output="$work/data dir/my data%1J.txt"
printf 'a\r\nb\nc\nd\n' >"$input"
joined=$'a,b\r\nc,d\r\n'

start_watched "$work/app dir" "Renamed Tool.exe" "$watch"
drop_on_window "$input"

# The drop puts the focus in the count field.
xdotool type 2
xdotool key Return
wait_line "status 連結が終わりました。" 120
wait_bytes "$output" "$joined"

# OK again: the question comes, captioned with the file's name; No keeps the file.
printf 'old' >"$output"
xdotool key Return
question="box Renamed Tool	ファイルを上書きします。"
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

# Text saved as UTF-16 with its byte-order mark is joined in its units: 上 (U+4E0A) is stored
# with the byte of LF, and a line end is the unit U+000A.
utf16_input="$work/data dir/unicode.txt"
{ printf '\xff\xfe'; printf '上\t1\r\nb\n' | iconv -f UTF-8 -t UTF-16LE; } >"$utf16_input"
utf16_joined=$({ printf '\xff\xfe'; printf '上\t1,b\r\n' | iconv -f UTF-8 -t UTF-16LE; } | od -An -tx1 -v)
dropped="status ファイルがドロップされました。"
# shellcheck disable=SC2086
"$drop_tool" $window_centre "$utf16_input" || fail "the drop did not go through"
end=$((SECONDS + 60))
until [ "$(grep -acxF -- "$dropped" "$work/watch.log")" -ge 2 ]; do
    [ $SECONDS -lt $end ] || fail "the UTF-16 text was not taken"
    sleep 0.3
done
xdotool key Return
end=$((SECONDS + 120))
until [ -f "$work/data dir/unicodeJ.txt" ] &&
    [ "$(od -An -tx1 -v "$work/data dir/unicodeJ.txt")" = "$utf16_joined" ]; do
    [ $SECONDS -lt $end ] || fail "the UTF-16 text was not joined in its units"
    sleep 0.3
done

# A name that code page 932 cannot hold is joined, and the file that a near character would name
# is left alone; tet.txt is what the system's near characters would make of tét.txt.
# Each step waits for the text of the one before, which the next drop would hide.
joined_line="status 連結が終わりました。"
end=$((SECONDS + 60))
until [ "$(grep -acxF -- "$joined_line" "$work/watch.log")" -ge 2 ]; do
    [ $SECONDS -lt $end ] || fail "the UTF-16 join did not say so"
    sleep 0.3
done
mkdir "$work/names dir"
printf 'named\n' >"$work/names dir/tét.txt"
printf 'near\n' >"$work/names dir/tet.txt"
# shellcheck disable=SC2086
"$drop_tool" $window_centre "$work/names dir/tét.txt" || fail "the drop did not go through"
end=$((SECONDS + 60))
until [ "$(grep -acxF -- "$dropped" "$work/watch.log")" -ge 3 ]; do
    [ $SECONDS -lt $end ] || fail "tét.txt was not taken"
    sleep 0.3
done
xdotool key Return
wait_bytes "$work/names dir/tétJ.txt" named,
left_over=$(ls -A "$work/names dir" | LC_ALL=C sort | tr '\n' '|')
[ "$left_over" = "tet.txt|tét.txt|tétJ.txt|" ] || fail "unexpected files beside the name: $left_over"
end=$((SECONDS + 60))
until [ "$(grep -acxF -- "$joined_line" "$work/watch.log")" -ge 3 ]; do
    [ $SECONDS -lt $end ] || fail "the join of tét.txt did not say so"
    sleep 0.3
done

# A long join keeps the window alive: it answers, shows its progress, takes no click and no drop
# meanwhile, and Esc stops it, leaving no output. The input is sparse: 8 GiB of zero bytes that
# take no room on the disk.
mkdir "$work/long dir"
long_input="$work/long dir/long.txt"
truncate -s 8G "$long_input"
printf 'x\n' >"$work/long dir/other.txt"
drops_before=$(grep -acxF -- "$dropped" "$work/watch.log")
# shellcheck disable=SC2086
"$drop_tool" $window_centre "$long_input" || fail "the drop did not go through"
until [ "$(grep -acxF -- "$dropped" "$work/watch.log")" -gt "$drops_before" ]; do
    [ $SECONDS -lt $((started + 600)) ] || fail "the long input was not taken"
    sleep 0.2
done
xdotool key Return
wait_for "$work/watch.log" 60 -q "^status 連結しています… " ||
    fail "no progress was shown"
joining_from=$(grep -an "^status 連結しています… " "$work/watch.log" | head -n 1 | cut -d: -f1)
read -r left top right bottom <<<"$(window_rect okrect)"
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
# shellcheck disable=SC2086
"$drop_tool" $window_centre "$work/long dir/other.txt" || true
xdotool key Escape
wait_line "status 連結を中止しました。" 60
[ ! -e "$work/long dir/longJ.txt" ] || fail "the stopped join left its output"
xdotool key Escape
wait_line gone 60
wait "$app_pid" || true
# From the first progress to the stop: a window that is being closed no longer answers.
during=$(tail -n +"$joining_from" "$work/watch.log" |
    LC_ALL=C sed "/^status 連結を中止しました。\$/q")
! grep -aqxE 'hung|unanswered' <<<"$during" || fail "the window did not answer during the join"
slowest=$({ grep -a '^slow ' <<<"$during" || true; } | cut -d ' ' -f 2 | sort -n | tail -n 1)
[ "${slowest:-0}" -lt 1000 ] || fail "the window took $slowest ms to answer during the join"
echo "slowest answer during the long join: ${slowest:-under 200} ms"
# Neither the click nor the drop came through after the stop: no question, no drop message.
after_stop=$(LC_ALL=C sed -n "/^status 連結を中止しました。\$/,\$p" "$work/watch.log" |
    tail -n +2 | { grep -av '^slow' || true; })
[ "$after_stop" = gone ] || fail "the window took input after the stop: $after_stop"
left_over=$(ls -A "$work/long dir" | sort | tr '\n' '|')
[ "$left_over" = "long.txt|other.txt|" ] || fail "unexpected files beside the long input: $left_over"
left_over=$(ls -A "$work/data dir" | sort | tr '\n' '|')
[ "$left_over" = "my data%1.txt|my data%1J.txt|unicode.txt|unicodeJ.txt|" ] ||
    fail "unexpected files: $left_over"
echo "PASS in $((SECONDS - started)) s"
