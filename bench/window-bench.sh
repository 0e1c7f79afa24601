#!/usr/bin/env bash
# Times the 32-bit product's window join against strandel-join.exe on the same input, both under
# 32-bit Wine in one session, run for run and each first in every other run, with the page cache
# warm, and prints the medians and the ratio window/CLI. Each join is timed from the birth of its
# output file to the output's last change, which both measure the same way; process start-up,
# the drop and the key press stay outside. Then, in one process, the window's join against the
# same join with a view that looks after no window (bench/WindowJoinSpeed.cpp): what keeping the
# window alive costs, with less of the machine's noise in it.
#
# usage: bench/window-bench.sh [--size MIB] [--runs N] [--kind KIND]
#   --size   size of the input in MiB (default 2048)
#   --runs   timed runs of each (default 5)
#   --kind   input of bench/make-data.py (default short: ~30-byte lines)
# Inputs are made once under bench/data/ (not checked in). BENCH_SETTLE=SECONDS sets the pause
# before each run (default 1).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
size=2048
runs=5
kind=short
while [ $# -gt 0 ]; do
    case "$1" in
        --size) size="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --kind) kind="$2"; shift 2 ;;
        -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done

export STRANDEL_WINE_BITS=32
if [ -z "${STRANDEL_WINDOW_BENCH_RUNNING:-}" ]; then
    cmake --preset win32 >/dev/null
    cmake --build --preset win32 -j8 --target Strandel strandel-join strandel-window-watch \
        strandel-window-join-speed
    export STRANDEL_WINDOW_BENCH_RUNNING=1
    exec bash "$repo/scripts/with-i386-emulation.sh" bash "$0" --size "$size" --runs "$runs" \
        --kind "$kind"
fi

bin=$repo/build/win32/bin
data=$repo/bench/data
mkdir -p "$data"
input=$data/$kind-${size}M.txt
output=$data/$kind-${size}MJ.txt
if [ ! -f "$input" ]; then
    echo "making $input" >&2
    python3 "$repo/bench/make-data.py" "$kind" "$size" "$input.part"
    mv "$input.part" "$input"
fi

source "$repo/scripts/wine-session.sh"
trap end_wine_session EXIT
start_wine_session
source "$repo/tests/e2e/window-driver.sh"
use_drop_tool "$repo/build/native/bin/xdnd-drop"

rm -f "$output"
start_watched "$data" "$bin/Strandel.exe" "$bin/strandel-window-watch.exe"
drop_on_window "$input"
xdotool type 2

# Seconds from the output's birth to its last change.
join_seconds() {
    stat -c '%.9W %.9Y' "$output" | awk '{ printf "%.3f\n", $2 - $1 }'
}

settle() {
    rm -f "$output"
    sync
    sleep "${BENCH_SETTLE:-1}"
}

median() {
    sort -g | awk '{ v[NR] = $1 }
        END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

cat "$input" >/dev/null
joined="status 連結が終わりました。"
: >"$session/cli"
: >"$session/window"
time_cli() {
    settle
    (cd "$data" && "$WINE" "$bin/strandel-join.exe" 2 "$(basename "$input")" >/dev/null)
    join_seconds >>"$session/cli"
}

# The watcher prints the completion text once per join, since the progress came between.
time_window() {
    settle
    xdotool key Return
    until [ "$(grep -acxF -- "$joined" "$session/watch.log")" -ge "$1" ]; do
        sleep 0.2
    done
    join_seconds >>"$session/window"
}

# Each goes first in every other run, so that neither gains from its place.
for run in $(seq "$runs"); do
    if [ $((run % 2)) = 1 ]; then
        time_cli
        time_window "$run"
    else
        time_window "$run"
        time_cli
    fi
    echo "run $run: cli $(tail -n 1 "$session/cli") s, window $(tail -n 1 "$session/window") s" >&2
done
rm -f "$output"
xdotool key Escape
wait_line gone 60

cli=$(median <"$session/cli")
window=$(median <"$session/window")
printf '%s %s MiB, %s runs: strandel-join.exe %s s, window %s s, window/cli %s\n' "$kind" \
    "$size" "$runs" "$cli" "$window" "$(awk -v a="$window" -v b="$cli" 'BEGIN { printf "%.3f", a / b }')"
(cd "$data" && "$WINE" "$bin/strandel-window-join-speed.exe" "$(basename "$input")" "$runs")
