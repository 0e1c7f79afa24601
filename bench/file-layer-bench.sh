#!/usr/bin/env bash
# Times strandel-join against a plain read/write copy loop with 512 KiB buffers
# (strandel-copy-loop) and, when given, against other builds of strandel-join, run for run in
# one invocation with the page cache warm. Prints the median wall times, the ratios join/copy
# and join/against, and the join's peak memory.
#
# usage: bench/file-layer-bench.sh [--size MIB] [--runs N] [--files short20,short,long,single,utf16]
#                                  [--cpus LIST] [--join PATH] [--against PATH]...
#   --size     size of each input in MiB (default 1024), made under bench/data/ as
#              bench/join-bench.sh makes them
#   --runs     timed runs of each command per input (default 7)
#   --cpus     run every command on these processors only (taskset -c LIST), e.g. 0,1 or 0
#   --join     the strandel-join timed (default build/native/bin/strandel-join)
#   --against  another strandel-join (another build), timed the same way; may be repeated
# BENCH_SETTLE=SECONDS sets the pause before each run (default 0.5); BENCH_KEEP=DIR keeps the
# time of every run in DIR/INPUT/.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

size=1024
runs=7
files=short20,short,long,single,utf16
join="$repo/build/native/bin/strandel-join"
copy="$repo/build/native/bin/strandel-copy-loop"
against=()
pin=()
while [ $# -gt 0 ]; do
    case "$1" in
        --size) size="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --files) files="$2"; shift 2 ;;
        --cpus) pin=(taskset -c "$2"); shift 2 ;;
        --join) join="$2"; shift 2 ;;
        --against) against+=("$2"); shift 2 ;;
        -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
for program in "$join" "$copy" "${against[@]}"; do
    if [ ! -x "$program" ]; then
        echo "no program at $program: build it first (cmake --build --preset native)" >&2
        exit 2
    fi
done

data="$repo/bench/data"
source "$repo/bench/bench-input.sh"
mkdir -p "$data"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Runs a command once; appends its wall time in seconds to $scratch/NAME and, for the join, its
# peak memory in KiB to $scratch/NAME.rss. Writes left over from the run before are finished
# first, outside the timing.
time_run() {
    local name="$1" start end
    shift
    sync
    sleep "${BENCH_SETTLE:-0.5}"
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$scratch/rss" "${pin[@]}" "$@" >/dev/null
    end=$EPOCHREALTIME
    cat "$scratch/rss" >>"$scratch/$name.rss"
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }' >>"$scratch/$name"
}

median() {
    sort -g | awk '{ v[NR] = $1 }
        END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0) ? a / b : 0 }'
}

printf '%-7s %6s %7s %7s %9s %9s' file MiB join copy join/copy join-peak
for ((i = 0; i < ${#against[@]}; i++)); do
    printf ' %9s %12s' "against$((i + 1))" "join/against$((i + 1))"
done
printf '\n'

IFS=, read -r -a kinds <<<"$files"
for kind in "${kinds[@]}"; do
    input=$(bench_input "$kind" "$size")
    joined="$data/$kind-${size}MJ.txt"
    copied="$data/$kind-${size}M.out"
    rm -f "$scratch"/*
    for ((run = 0; run < runs; run++)); do
        # Each run writes a fresh file, as a user's first join does.
        rm -f "$joined" "$copied"
        time_run join "$join" -y 3 "$input"
        for ((i = 0; i < ${#against[@]}; i++)); do
            rm -f "$joined"
            time_run "against$i" "${against[$i]}" -y 3 "$input"
        done
        rm -f "$joined"
        time_run copy "$copy" "$input" "$copied"
    done
    rm -f "$joined" "$copied"
    if [ -n "${BENCH_KEEP:-}" ]; then
        mkdir -p "$BENCH_KEEP/$kind"
        cp "$scratch"/* "$BENCH_KEEP/$kind/"
    fi
    join_s=$(median <"$scratch/join")
    copy_s=$(median <"$scratch/copy")
    peak=$(sort -g "$scratch/join.rss" | tail -1)
    printf '%-7s %6s %7s %7s %9s %6.1fMiB' "$kind" "$size" "$join_s" "$copy_s" \
        "$(ratio "$join_s" "$copy_s")" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
    for ((i = 0; i < ${#against[@]}; i++)); do
        against_s=$(median <"$scratch/against$i")
        printf ' %9s %12s' "$against_s" "$(ratio "$join_s" "$against_s")"
    done
    printf '\n'
done
