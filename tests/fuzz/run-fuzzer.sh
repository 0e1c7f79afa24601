#!/usr/bin/env bash
# Runs a fuzz target from its checked-in corpus without writing into it: what the run finds goes
# to a scratch folder that is removed afterwards; a crashing input is saved in the current folder.
# Usage: run-fuzzer.sh FUZZER CORPUS [libFuzzer options...]
set -euo pipefail
fuzzer=$1
corpus=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$fuzzer" "$@" "$scratch" "$corpus"
