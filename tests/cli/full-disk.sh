#!/usr/bin/env bash
# A disk with no room left, and one that runs full in the middle of a join, below a progress
# line: one failure, one report. The disks are small ones of the test's own
# (tests/support/small-disk.sh); under Wine the programs run in a session of their own, whose
# Wine server starts where it sees them.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/small-disk.sh"
with_private_mounts "$0" "$@"
source "$here/support.sh"
if [ -n "$windows" ]; then
    source "$here/../../scripts/wine-session.sh"
    cleanups+=(end_wine_session)
    start_wine_session --no-display
fi
cleanups+=(unmount_small_disks)

# A disk with no room left, under an empty output that brings the question.
if mount_small_disk "$work/disk" 1m; then
    # In a mount namespace of the test's own: its caller does not see the disk, and no mount is
    # left behind when the test is killed.
    expect "the disk is not mounted where the test's caller is" \
        "$(grep -c " $work/disk " "/proc/$PPID/mountinfo")" 0
    printf 'a\n' >disk/full.txt && : >disk/fullJ.txt && fill_small_disk disk
    run -y 1 disk/full.txt
    expect "write failure exits 3" "$status" 3
    expect "write failure message" "$err" "strandel-join: $(full_path disk/fullJ.txt): No space left on device"
else
    echo "skipped the full disk: cannot mount a small tmpfs here (needs root or a user namespace)"
fi

# A disk that runs full in the middle of a join, with blocks still to write: one failure, one
# report, also when the output is closed on the way out. The input lies beside the disk.
if mount_small_disk "$work/middle" 1m; then
    awk 'BEGIN { for (i = 0; i < 200000; i++) print "line " i }' >long.txt
    ln -s ../long.txt middle/long.txt
    run -y 1 middle/long.txt
    expect "mid-join write failure exits 3" "$status" 3
    expect "mid-join write failure reported once" "$err" \
        "strandel-join: $(full_path middle/longJ.txt): No space left on device"
fi

# The progress line, shown from the first block on (the program's hook for tests), is erased,
# all its rows, before the message.
if [ -z "$windows" ] && mount_small_disk "$work/small" 1m; then
    head -c 65536 /dev/zero | tr '\0' x | fold -w 31 >piece.txt
    for _ in {1..30}; do cat piece.txt; done >lines.txt
    on_terminal "cat lines.txt | STRANDEL_PROGRESS_DELAY_MS=0 $(command_line 1) >small/joined.txt"
    cr=$'\r'
    message="strandel-join: standard output: No space left on device"
    expect "the progress line is cleared before a message" \
        "$([[ $screen =~ B/s$cr$'\e'\[J$message$cr$ ]] && echo cleared || printf "%q" "$screen")" cleared
fi

report_checks
