#!/usr/bin/env bash
# Runs strandel-join-speed, the join alone in memory, of several builds in turn and prints the
# median of their GB/s for each variant, then each build's figure as a ratio of the first's. A
# Windows build (a name ending in .exe) runs under Wine, in a Wine session of the script's own
# whose server stays up: STRANDEL_WINE_BITS=32 for the 32-bit product (preset win32), which is
# only timed where the machine runs 32-bit code itself.
#
# usage: bench/join-speed.sh [--runs K] [--rounds N] [--mib SIZE] [--variants LIST]
#                            LABEL=PROGRAM...
#   --runs      runs of each program, taken in turns (default 5)
#   --rounds, --mib, --variants
#               passed to strandel-join-speed (defaults 15, 8 and every variant)
#   LABEL=PROGRAM
#               a build of strandel-join-speed and the label of its columns, e.g.
#               64=build/native/bin/strandel-join-speed 32=build/win32/bin/strandel-join-speed.exe
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

runs=5
speed_options=()
programs=()
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --rounds|--mib|--variants) speed_options+=("$1" "$2"); shift 2 ;;
        -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
        *=*) programs+=("$1"); shift ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
[ ${#programs[@]} -gt 0 ] || { echo "no LABEL=PROGRAM given (--help)" >&2; exit 2; }

scratch=$(mktemp -d)
wine_started=false
clean_up() {
    $wine_started && end_wine_session
    rm -rf "$scratch"
}
trap clean_up EXIT

for program in "${programs[@]}"; do
    path=${program#*=}
    [ -x "$path" ] || [ -f "$path" ] || { echo "no program at $path" >&2; exit 2; }
    if [[ $path == *.exe ]] && ! $wine_started; then
        if [ "${STRANDEL_WINE_BITS:-64}" = 32 ] && ! /usr/lib/wine/wine --version >/dev/null 2>&1
        then
            echo "this machine runs no 32-bit x86 code: under an emulator the speeds would be its own" >&2
            exit 2
        fi
        source "$repo/scripts/wine-session.sh"
        wine_started=true
        start_wine_session --no-display
        "$WINESERVER" -p
    fi
done

for ((run = 0; run < runs; run++)); do
    for program in "${programs[@]}"; do
        label=${program%%=*} path=${program#*=}
        if [[ $path == *.exe ]]; then
            "$WINE" "$path" "${speed_options[@]}" >"$scratch/$label.$run"
        else
            "$path" "${speed_options[@]}" >"$scratch/$label.$run"
        fi
    done
done

labels=()
for program in "${programs[@]}"; do labels+=("${program%%=*}"); done
python3 - "$scratch" "$runs" "${labels[@]}" <<'EOF'
import statistics
import sys

scratch, runs, labels = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
# (table, lines, ends) -> variant -> label -> [GB/s of each run]
speeds = {}
rows = []
variants = {}
for label in labels:
    for run in range(runs):
        header = None
        for line in open(f"{scratch}/{label}.{run}"):
            # Columns of 7 and 6 characters, the line ends' name with a space in it, then the
            # figures.
            fields = [line[:7].strip(), line[8:14].strip()] + line[14:].split()
            if line.startswith("GB/s") or not line.strip():
                continue
            if fields[1] == "ends":
                table, header = fields[0], fields[2:]
                variants.setdefault(table, [])
                for name in header:
                    if name not in variants[table]:
                        variants[table].append(name)
                continue
            row = (table, fields[0], fields[1])
            if row not in speeds:
                speeds[row] = {}
                rows.append(row)
            for name, value in zip(header, fields[2:]):
                speeds[row].setdefault(name, {}).setdefault(label, []).append(float(value))


def print_table(title, cell):
    print(title)
    for table in variants:
        columns = [(name, label) for name in variants[table] for label in labels]
        print(f"{table:<7} {'ends':<6}" + "".join(f" {name + ':' + label:>14}"
                                             for name, label in columns))
        for row in rows:
            if row[0] != table:
                continue
            print(f"{row[1]:<7} {row[2]:<6}" + "".join(
                f" {cell(speeds[row].get(name, {}), label):>14}" for name, label in columns))


def median(by_label, label):
    return statistics.median(by_label[label]) if label in by_label else None


print_table(f"GB/s of input, median of {runs} runs of each program in turn",
            lambda by_label, label: "-" if median(by_label, label) is None
            else f"{median(by_label, label):.2f}")
print()
print_table(f"the same as a ratio of the figure of {labels[0]}",
            lambda by_label, label: "-" if None in (median(by_label, label),
                                                    median(by_label, labels[0]))
            else f"{median(by_label, label) / median(by_label, labels[0]):.2f}")
EOF
