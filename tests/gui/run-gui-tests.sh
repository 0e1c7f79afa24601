#!/usr/bin/env bash
# Runs the in-process window tests under Wine, in a session of their own:
#   run-gui-tests.sh EXE [GOOGLETEST OPTIONS]
# Before the run it puts an input and an empty output on a small disk with no room left, so that
# a join there fails on a full disk (where a disk can be mounted: that needs root).
set -euo pipefail
exe=$(realpath "$1")
shift
here=$(dirname "$0")
source "$here/../../scripts/wine-session.sh"
source "$here/../support/small-disk.sh"
trap 'unmount_small_disks; end_wine_session' EXIT
start_wine_session

if mount_small_disk "$session/disk" 1m; then
    printf 'line %d\n' $(seq 1 20000) >"$session/disk/full.txt"
    : >"$session/disk/fullJ.txt"
    fill_small_disk "$session/disk"
    # Wine shows the root of the Linux file system as drive Z:.
    export STRANDEL_FULL_DISK_FOLDER="Z:${session//\//\\}\\disk"
fi

"$WINE" "$exe" "$@"
