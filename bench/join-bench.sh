#!/usr/bin/env bash
# Times strandel-join against cat, dd and paste on the same inputs, with the page cache warm,
# and prints median wall times, the ratios join/cat, join/dd and join/paste, the ratio of the
# median processor times (user and system) of join and cat, which other load on the machine
# disturbs less, and the join's peak memory. `cat` copies inside the kernel; `dd bs=256K` reads
# and writes through a buffer of its own, one after the other, as any program that changes
# the bytes must.
#
# usage: bench/join-bench.sh [--size MIB] [--runs N] [--files short20,short,long,single,utf16]
#                            [--join PATH] [--against PATH] [--wine EXE [--wine-against EXE]
#                            [--wine-variants LIST]]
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
#   --wine   also time this Windows strandel-join.exe under Wine, in the same rounds, in a Wine
#            session of the benchmark's own (scripts/wine-session.sh) whose server stays up, as
#            on a desktop where Wine runs already. Wine's own start is timed in the same rounds
#            in two ways: `wine cmd /c exit` ("cmd") and the program's `--version` ("start"),
#            which starts less than cmd does; "wine-cmd" and "wine-start" take each off, and the
#            ratios divide what is left by the native join's time. STRANDEL_WINE_BITS=32 runs the
#            32-bit product (preset win32) under 32-bit Wine, only where the machine runs 32-bit
#            code itself: under an emulator the times would be the emulator's
#   --wine-against EXE
#            also time this other Windows strandel-join.exe (another build, e.g. of main) under
#            Wine, run for run with the one of --wine, and print its time less the program's
#            start and the ratio wine/against of what is left
#   --wine-variants LIST
#            also time the Windows program with each of these joins (STRANDEL_JOIN_VARIANT),
#            e.g. avx512-32,avx2-32,sse2,portable; the program's start taken off, as for
#            "wine-start"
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
wine_variants=
wine_against=
pin_reference=()
while [ $# -gt 0 ]; do
    case "$1" in
        --size) size="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --files) files="$2"; shift 2 ;;
        --join) join="$2"; shift 2 ;;
        --against) against="$2"; shift 2 ;;
        --wine) wine_exe="$2"; shift 2 ;;
        --wine-variants) wine_variants="$2"; shift 2 ;;
        --wine-against) wine_against=$(realpath "$2"); shift 2 ;;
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
source "$repo/bench/bench-input.sh"
mkdir -p "$data"
scratch="$(mktemp -d)"
# The Wine session ends first, and even where keeping the times fails (on a full disk, say).
clean_up() {
    if declare -F end_wine_session >/dev/null; then
        end_wine_session
    fi
    if [ -n "${BENCH_KEEP:-}" ]; then
        cp -r "$scratch/." "$BENCH_KEEP/" || true
    fi
    rm -rf "$scratch" ${joined:+"$joined"} ${copied:+"$copied"}
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

IFS=, read -r -a forced_variants <<<"$wine_variants"
if [ -n "$wine_exe" ]; then
    if [ "${STRANDEL_WINE_BITS:-64}" = 32 ] && ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
        echo "this machine runs no 32-bit x86 code: under an emulator the times would be its own" >&2
        exit 2
    fi
    wine_exe=$(realpath "$wine_exe")
    source "$repo/scripts/wine-session.sh"
    start_wine_session --no-display
    # The session's server stays up until end_wine_session: no run pays for starting it and the
    # prefix's services.
    "$WINESERVER" -p
    "$WINE" "$wine_exe" --version >/dev/null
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

minus() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'
}

printf '%-7s %6s %7s %7s %7s %7s %8s %7s %10s %10s %8s' file MiB join cat dd paste join/cat \
    join/dd join/paste cpu:j/cat join-peak
[ -n "$against" ] && printf ' %8s %13s' against join/against
if [ -n "$wine_exe" ]; then
    printf ' %7s %7s %7s %8s %10s %14s %16s %9s' wine cmd start wine-cmd wine-start \
        wine-cmd/join wine-start/join wine-peak
    [ -n "$wine_against" ] && printf ' %13s %13s' against-start wine/against
    for variant in "${forced_variants[@]}"; do
        printf ' %*s' $((${#variant} > 7 ? ${#variant} + 6 : 13)) "$variant-start"
    done
fi
printf '\n'

IFS=, read -r -a kinds <<<"$files"
for kind in "${kinds[@]}"; do
    input=$(bench_input "$kind" "$size")
    joined="$data/$kind-${size}MJ.txt"
    copied="$data/$kind-${size}M.out"

    rm -f "$scratch"/join* "$scratch"/against* "$scratch"/cat* "$scratch"/dd* "$scratch"/paste* "$scratch"/wine* "$scratch"/cmd* "$scratch"/start* "$scratch"/variant-*
    peak=0
    wine_peak=0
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
            # The starts first: each join under Wine then runs where Wine has just run, as the
            # next one does.
            time_runs_of cmd "$WINE" cmd /c exit
            time_runs_of start "$WINE" "$wine_exe" --version
            # The joins under Wine take turns at going first, a round each: when the same one
            # always went first, it ran up to 30% slower than the same program made to run the
            # same join later in the round (one single line: 0.147 s against 0.112 s).
            wine_runs=(wine ${wine_against:+wine-against})
            for variant in "${forced_variants[@]}"; do wine_runs+=("variant-$variant"); done
            for ((turn = 0; turn < ${#wine_runs[@]}; turn++)); do
                name=${wine_runs[(turn + run) % ${#wine_runs[@]}]}
                rm -f "$joined" "$copied"
                case "$name" in
                    wine)
                        time_runs_of wine "$WINE" "$wine_exe" -y 3 "$(winepath_of "$input")"
                        rss=$(cat "$scratch/rss")
                        [ "$rss" -gt "$wine_peak" ] && wine_peak=$rss ;;
                    wine-against)
                        time_runs_of wine-against "$WINE" "$wine_against" -y 3 \
                            "$(winepath_of "$input")" ;;
                    variant-*)
                        STRANDEL_JOIN_VARIANT=${name#variant-} time_runs_of "$name" \
                            "$WINE" "$wine_exe" -y 3 "$(winepath_of "$input")" ;;
                esac
            done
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
        wine_s=$(median <"$scratch/wine")
        cmd_s=$(median <"$scratch/cmd")
        start_s=$(median <"$scratch/start")
        wine_less_cmd=$(minus "$wine_s" "$cmd_s")
        wine_less_start=$(minus "$wine_s" "$start_s")
        printf ' %7s %7s %7s %8s %10s %14s %16s %6.1fMiB' "$wine_s" "$cmd_s" "$start_s" \
            "$wine_less_cmd" "$wine_less_start" "$(ratio "$wine_less_cmd" "$join_s")" \
            "$(ratio "$wine_less_start" "$join_s")" \
            "$(awk -v k="$wine_peak" 'BEGIN { print k / 1024 }')"
        if [ -n "$wine_against" ]; then
            against_less_start=$(minus "$(median <"$scratch/wine-against")" "$start_s")
            printf ' %13s %13s' "$against_less_start" "$(ratio "$wine_less_start" "$against_less_start")"
        fi
        for variant in "${forced_variants[@]}"; do
            printf ' %*s' $((${#variant} > 7 ? ${#variant} + 6 : 13)) \
                "$(minus "$(median <"$scratch/variant-$variant")" "$start_s")"
        done
    fi
    printf '\n'
    rm -f "$joined"
done
