#!/usr/bin/env bash
# Times strandel-join against cat, dd and paste on the same inputs, with the page cache warm,
# and prints median wall times, the ratios join/cat, join/dd and join/paste, the ratio of the
# median processor times (user and system) of join and cat, which other load on the machine
# disturbs less, and the join's peak memory. `cat` copies inside the kernel; `dd bs=256K` reads
# and writes through a buffer of its own, one after the other, as any program that changes
# the bytes must.
#
# usage: bench/join-bench.sh [--size MIB] [--runs N] [--files short20,short,long,single,utf16]
#                            [--join PATH] [--against PATH] [--wine EXE]
#   --size   size of each input file in MiB (default 1024); smaller sizes make a quick run
#   --runs   timed runs of each command per file (default 5)
#   --files  which inputs to use: short20 (~20-byte lines), short (~30-byte lines), long
#            (~2 KiB lines), single (one line), utf16 (UTF-16 with its byte-order mark, ~30-byte
#            lines, joined in 16-bit units); the lines of short20 and short end in LF or CR LF at
#            random
#   --join   the native strandel-join (default build/native/bin/strandel-join)
#   --against
#            also time this other native strandel-join (another build, e.g. of main), run for
#            run with the join, and print its median and the ratio join/against
#   --pin-references CPU
#            run cat, dd and paste on this processor only. On a virtual machine one processor
#            can be far slower than the other for a program of one thread (here the disk's
#            interrupts all land on processor 1); the join, which uses two threads, stays free
#   --wine   also time this Windows strandel-join.exe under scripts/wine-run.sh against the
#            native join measured the same way: both overwrite the output of the run before
#            instead of making a fresh file, which costs more than a fresh file does
# BENCH_KEEP=DIR keeps the time of every run in DIR; BENCH_SETTLE=SECONDS sets the pause before
# each run (default 1).
# Inputs are made once, the same bytes every time, under bench/data/ (not checked in).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

size=1024
runs=5
files=short20,short,long,single,utf16
join="$repo/build/native/bin/strandel-join"
against=
wine_exe=
pin_reference=()
while [ $# -gt 0 ]; do
    case "$1" in
        --size) size="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --files) files="$2"; shift 2 ;;
        --join) join="$2"; shift 2 ;;
        --against) against="$2"; shift 2 ;;
        --wine) wine_exe="$2"; shift 2 ;;
        --pin-references) pin_reference=(taskset -c "$2"); shift 2 ;;
        -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
if [ ! -x "$join" ]; then
    echo "no strandel-join at $join: build it first (cmake --build --preset native)" >&2
    exit 2
fi

data="$repo/bench/data"
mkdir -p "$data"
scratch="$(mktemp -d)"
wine_prefix=
clean_up() {
    [ -n "${BENCH_KEEP:-}" ] && cp -r "$scratch/." "$BENCH_KEEP/"
    if [ -n "$wine_prefix" ]; then
        WINEPREFIX=$wine_prefix "$WINESERVER" -k 2>/dev/null || true
        rm -rf "$wine_prefix"
    fi
    rm -rf "$scratch"
}
trap clean_up EXIT

if [ -n "$wine_exe" ]; then
    source "$repo/scripts/wine-env.sh"
    [ -f "$WINEPREFIX/.strandel-ready" ] || bash "$repo/scripts/wine-setup.sh" >/dev/null
    # A copy of the prepared prefix with a wineserver of its own, kept running for the whole
    # benchmark as on a desktop where Wine is already up (otherwise each run would pay for
    # starting it and the prefix's services), and ended with it: no one else's.
    wine_prefix=$(mktemp -d)
    cp -a "$WINEPREFIX/." "$wine_prefix"
    export STRANDEL_WINEPREFIX=$wine_prefix WINEPREFIX=$wine_prefix
    "$WINESERVER" -p
    "$repo/scripts/wine-run.sh" "$wine_exe" --version >/dev/null
fi

# Runs a command once and prints its wall time in seconds; its processor time (user and
# system) goes to $scratch/cpu and its peak memory in KiB to $scratch/rss. Writes left over
# from the run before are finished first, and the machine settles for a moment, outside the
# timing: a virtual machine hands freed memory back to its host in the seconds after, and
# whichever run comes then pays for taking it back.
time_run() {
    local start end
    sync
    sleep "${BENCH_SETTLE:-1}"
    start=$EPOCHREALTIME
    /usr/bin/time -v -o "$scratch/time" "$@" >/dev/null
    end=$EPOCHREALTIME
    sed -n 's/.*Maximum resident set size (kbytes): //p' "$scratch/time" >"$scratch/rss"
    awk -F': ' '/User time|System time/ { t += $2 } END { printf "%.3f\n", t }' \
        "$scratch/time" >"$scratch/cpu"
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

# Runs a command `runs` times; appends the wall times to $scratch/NAME and the processor
# times to $scratch/NAME.cpu.
time_runs_of() {
    local name="$1"
    shift
    time_run "$@" >>"$scratch/$name"
    cat "$scratch/cpu" >>"$scratch/$name.cpu"
}

median() {
    sort -g | awk '{ v[NR] = $1 }
        END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'
}

printf '%-7s %6s %7s %7s %7s %7s %8s %7s %10s %10s %8s' file MiB join cat dd paste join/cat \
    join/dd join/paste cpu:j/cat join-peak
[ -n "$against" ] && printf ' %8s %13s' against join/against
[ -n "$wine_exe" ] && printf ' %9s %8s %10s' native-ow wine wine/native
printf '\n'

IFS=, read -r -a kinds <<<"$files"
for kind in "${kinds[@]}"; do
    input="$data/$kind-${size}M.txt"
    joined="$data/$kind-${size}MJ.txt"
    copied="$data/$kind-${size}M.out"
    if [ ! -f "$input" ]; then
        echo "making $input" >&2
        python3 "$repo/bench/make-data.py" "$kind" "$size" "$input.part"
        mv "$input.part" "$input"
    fi
    # Warm the page cache with the input.
    cat "$input" >/dev/null

    rm -f "$scratch"/join* "$scratch"/against* "$scratch"/cat* "$scratch"/dd* "$scratch"/paste* "$scratch"/native-ow* "$scratch"/wine*
    peak=0
    for ((run = 0; run < runs; run++)); do
        # Every fresh run starts with no output of an earlier run in the page cache, so that
        # each writes into memory just freed rather than one of them into memory the virtual
        # machine has not touched for a while, which costs several times more here.
        rm -f "$joined" "$copied"
        time_runs_of join "$join" -y 3 "$input"
        rss=$(cat "$scratch/rss")
        [ "$rss" -gt "$peak" ] && peak=$rss

        if [ -n "$against" ]; then
            rm -f "$joined" "$copied"
            time_runs_of against "$against" -y 3 "$input"
        fi

        rm -f "$joined" "$copied"
        time_runs_of cat "${pin_reference[@]}" sh -c 'cat "$1" >"$2"' sh "$input" "$copied"

        rm -f "$joined" "$copied"
        time_runs_of dd "${pin_reference[@]}" dd if="$input" of="$copied" bs=256K status=none

        rm -f "$joined" "$copied"
        time_runs_of paste "${pin_reference[@]}" sh -c 'paste -d, - - - <"$1" >"$2"' sh "$input" "$copied"

        if [ -n "$wine_exe" ]; then
            # Both overwrite the output of the run before instead of making a fresh file.
            rm -f "$copied"
            [ -f "$joined" ] || "$join" -y 3 "$input" >/dev/null
            time_runs_of native-ow "$join" -y 3 "$input"
            time_runs_of wine "$repo/scripts/wine-run.sh" "$wine_exe" -y 3 "Z:${input//\//\\}"
        fi
    done
    rm -f "$joined" "$copied"

    join_s=$(median <"$scratch/join")
    cat_s=$(median <"$scratch/cat")
    dd_s=$(median <"$scratch/dd")
    paste_s=$(median <"$scratch/paste")
    cpu_ratio=$(ratio "$(median <"$scratch/join.cpu")" "$(median <"$scratch/cat.cpu")")
    printf '%-7s %6s %7s %7s %7s %7s %8s %7s %10s %10s %5.1fMiB' "$kind" "$size" "$join_s" \
        "$cat_s" "$dd_s" "$paste_s" "$(ratio "$join_s" "$cat_s")" "$(ratio "$join_s" "$dd_s")" \
        "$(ratio "$join_s" "$paste_s")" "$cpu_ratio" \
        "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
    if [ -n "$against" ]; then
        against_s=$(median <"$scratch/against")
        printf ' %8s %13s' "$against_s" "$(ratio "$join_s" "$against_s")"
    fi
    if [ -n "$wine_exe" ]; then
        native_ow_s=$(median <"$scratch/native-ow")
        wine_s=$(median <"$scratch/wine")
        printf ' %9s %8s %10s' "$native_ow_s" "$wine_s" "$(ratio "$wine_s" "$native_ow_s")"
    fi
    printf '\n'
    rm -f "$joined"
done
