#!/usr/bin/env bash
# Starts the built Strandel.exe as Explorer does for files dropped on its icon, Send To and Open
# with: the files' full paths on the command line, names beyond the ANSI code page among them.
# They are taken as a drop, joined only after OK, each under its own name.
#   command-line.sh STRANDEL_EXE WATCH_EXE   (STRANDEL_WINE_LOCALE for another locale)
set -euo pipefail
exe=$(realpath "$1")
watch=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/wine-session.sh"
trap end_wine_session EXIT
start_wine_session
source "$here/window-driver.sh"

mkdir -p "$session/data"
names=(plain Café 한국어 📊data 1月〜3月 データ)
arguments=()
for name in "${names[@]}"; do
    printf '%s\r\n1\n' "$name" >"$session/data/$name.txt"
    arguments+=("$(winepath_of "$session/data/$name.txt")")
done
# What a near character would name instead.
printf 'near\n' >"$session/data/Cafe.txt"
printf 'near\n' >"$session/data/1月～3月.txt"

start_watched "$session" "$exe" "$watch" "6 個のファイルがドロップされました。" "${arguments[@]}"
[ -z "$(ls "$session/data" | grep J)" ] || fail "something was joined before OK"
# The focus is in the count field.
xdotool type 2
xdotool key Return
wait_line "status 6 個のファイルのうち 6 個の連結が終わりました。" 120
for name in "${names[@]}"; do
    wait_bytes "$session/data/${name}J.txt" "$name,1"$'\r\n'
done
[ "$(cat "$session/data/Cafe.txt" "$session/data/1月～3月.txt")" = $'near\nnear' ] ||
    fail "a near name was changed"
xdotool key Escape
wait_line gone 60
wait "$app_pid" || true
[ "$(ls "$session/data" | wc -l)" = 14 ] || fail "unexpected files: $(ls "$session/data")"
echo "PASS in $((SECONDS - started)) s"
