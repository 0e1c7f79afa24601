# Sourced by the end-to-end benchmarks: the input file of KIND and SIZE MiB under $data, made
# once by make-data.py (the same bytes on every run) and read once so that the page cache holds it.
#   bench_input KIND SIZE    prints the input's path
bench_input() {
    local input="$data/$1-${2}M.txt"
    if [ ! -f "$input" ]; then
        echo "making $input" >&2
        python3 "$repo/bench/make-data.py" "$1" "$2" "$input.part"
        mv "$input.part" "$input"
    fi
    cat "$input" >/dev/null
    printf '%s' "$input"
}
