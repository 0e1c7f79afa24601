#!/usr/bin/env bash
# Runs the in-process window tests under Wine, in a session of their own:
#   run-gui-tests.sh EXE [GOOGLETEST OPTIONS]
# Before the run it puts an input and an empty output on a small disk with no room left, so that
# a join there fails on a full disk (where a disk can be mounted: tests/support/small-disk.sh).
set -euo pipefail
here=$(dirname "$0")
source "$here/../support/small-disk.sh"
with_private_mounts "$0" "$@"
exe=$(realpath "$1")
shift
source "$here/../../scripts/wine-session.sh"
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
