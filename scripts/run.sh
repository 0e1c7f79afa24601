#!/usr/bin/env bash
# Builds strandel-join and joins a small sample with it, three lines to a row.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j"$(nproc)" --target strandel-join

sample=build/sample/values.txt
mkdir -p build/sample
printf '札幌\n1.5\n12\n東京\n2.5\n18\n大阪\n3.5\n20\n' >"$sample"
build/native/bin/strandel-join --yes 3 "$sample"
echo "--- $sample"
cat "$sample"
echo "--- build/sample/valuesJ.txt"
cat build/sample/valuesJ.txt
