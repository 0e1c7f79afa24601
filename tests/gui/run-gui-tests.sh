#!/usr/bin/env bash
# Runs the in-process window tests under Wine, in a session of their own:
#   run-gui-tests.sh EXE [GOOGLETEST OPTIONS]
# Before the run it links an output file to /dev/full, so that a join there fails as on a full disk.
set -euo pipefail
exe=$(realpath "$1")
shift
source "$(dirname "$0")/../../scripts/wine-session.sh"
start_wine_session

printf 'line %d\n' $(seq 1 20000) >"$session/full.txt"
ln -s /dev/full "$session/fullJ.txt"
# Wine shows the root of the Linux file system as drive Z:.
export STRANDEL_DEV_FULL_FOLDER="Z:${session//\//\\}"

"$WINE" "$exe" "$@"
