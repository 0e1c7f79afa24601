#!/usr/bin/env bash
# Checks that scripts/with-i386-emulation.sh makes 32-bit programs run on a brand-new machine
# (tests/support/as-machine-without-i386.sh stands in for one): the program starts, through
# qemu; afterwards no handler of the script is left and binfmt_misc is unmounted again. Then the
# same with binfmt_misc mounted beforehand, which must stay mounted. Meanwhile, outside the
# stand-in, 32-bit programs run as they did before. Where no stand-in can be had here, the check
# is skipped, and says why.
#   i386-emulation-check.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stand_in=$here/support/as-machine-without-i386.sh
probe=/usr/lib/wine/wine

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
runs_32_bit() {
    "$probe" --version >/dev/null 2>&1
}
# Waits until FILE exists, for at most SECONDS, and while the process PID (if given) lives.
wait_for_file() {
    local end=$((SECONDS + $2))
    until [ -e "$1" ]; do
        [ $SECONDS -lt $end ] && { [ -z "${3:-}" ] || kill -0 "$3" 2>/dev/null; } || return 1
        sleep 0.1
    done
}

if [ "${1:-}" != --inside ]; then
    if ! reason=$(bash "$stand_in" --possible 2>&1); then
        echo "SKIP: $reason"
        exit 0
    fi
    signals=$(mktemp -d)
    trap 'rm -rf "$signals"' EXIT
    ran_outside=false
    runs_32_bit && ran_outside=true
    bash "$stand_in" bash "$0" --inside "$signals" &
    inside=$!
    # Once 32-bit programs are refused inside, they must still start outside where they did.
    runs_outside=true
    if wait_for_file "$signals/refused-inside" 120 "$inside" && $ran_outside && ! runs_32_bit; then
        runs_outside=false
    fi
    touch "$signals/checked-outside"
    status=0
    wait "$inside" || status=$?
    $runs_outside || fail "32-bit programs stopped running outside the stand-in while it ran"
    exit "$status"
fi
signals=$2

binfmt=/proc/sys/fs/binfmt_misc
emulation=$here/../scripts/with-i386-emulation.sh

# Where binfmt_misc is mounted it shows its register file. (mountpoint(1) would take the
# stand-in's cover over the machine's mount for binfmt_misc.)
mounted() {
    [ -e "$binfmt/register" ]
}
our_handlers() {
    ls "$STRANDEL_BINFMT_CONTROL" | grep '^strandel-i386-' || true
}

! runs_32_bit || fail "32-bit programs run before the script ran"
! mounted || fail "binfmt_misc is mounted before the script ran"
touch "$signals/refused-inside"
wait_for_file "$signals/checked-outside" 120 || fail "the check outside the stand-in did not end"

echo "binfmt_misc not mounted:"
version=$(bash "$emulation" "$probe" --version) || fail "the 32-bit program did not start"
echo "  $probe --version: $version"
# qemu traces the program's system calls when asked to: the program ran through qemu.
trace=$(bash "$emulation" env QEMU_STRACE=1 "$probe" --version 2>&1 >/dev/null)
grep -q '^[0-9]* brk(' <<<"$trace" || fail "the 32-bit program did not run through qemu"
! mounted || fail "binfmt_misc was left mounted"
[ -z "$(our_handlers)" ] || fail "handlers left behind: $(our_handlers)"
bash "$emulation" --possible || fail "--possible says no where the command runs"
! runs_32_bit || fail "32-bit programs still run after the command"

echo "binfmt_misc mounted beforehand:"
mount -t binfmt_misc binfmt_misc "$binfmt"
bash "$emulation" "$probe" --version >/dev/null || fail "the 32-bit program did not start"
mounted || fail "binfmt_misc was unmounted though the script did not mount it"
[ -z "$(our_handlers)" ] || fail "handlers left behind: $(our_handlers)"
umount "$binfmt"

# The command's own exit status comes through.
status=0
bash "$emulation" bash -c 'exit 7' || status=$?
[ "$status" -eq 7 ] || fail "exit status $status instead of 7"
echo "PASS"
