#!/usr/bin/env bash
# Checks that scripts/with-i386-emulation.sh makes 32-bit programs run on a brand-new machine
# (tests/support/as-machine-without-i386.sh stands in for one): the program starts, through
# qemu; afterwards no handler of the script is left and binfmt_misc is unmounted again. Then the
# same with binfmt_misc mounted beforehand, which must stay mounted. Needs root.
#   i386-emulation-check.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${STRANDEL_BINFMT_CONTROL:-}" ]; then
    exec bash "$here/support/as-machine-without-i386.sh" bash "$0"
fi

binfmt=/proc/sys/fs/binfmt_misc
probe=/usr/lib/wine/wine
emulation=$here/../scripts/with-i386-emulation.sh

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
our_handlers() {
    ls "$STRANDEL_BINFMT_CONTROL" | grep '^strandel-i386-' || true
}

! "$probe" --version >/dev/null 2>&1 || fail "32-bit programs run before the script ran"

echo "binfmt_misc not mounted:"
version=$(bash "$emulation" "$probe" --version) || fail "the 32-bit program did not start"
echo "  $probe --version: $version"
# qemu traces the program's system calls when asked to: the program ran through qemu.
trace=$(bash "$emulation" env QEMU_STRACE=1 "$probe" --version 2>&1 >/dev/null)
grep -q '^[0-9]* brk(' <<<"$trace" || fail "the 32-bit program did not run through qemu"
! mountpoint -q "$binfmt" || fail "binfmt_misc was left mounted"
[ -z "$(our_handlers)" ] || fail "handlers left behind: $(our_handlers)"
bash "$emulation" --possible || fail "--possible says no where the command runs"
! "$probe" --version >/dev/null 2>&1 || fail "32-bit programs still run after the command"

echo "binfmt_misc mounted beforehand:"
mount -t binfmt_misc binfmt_misc "$binfmt"
bash "$emulation" "$probe" --version >/dev/null || fail "the 32-bit program did not start"
mountpoint -q "$binfmt" || fail "binfmt_misc was unmounted though the script did not mount it"
[ -z "$(our_handlers)" ] || fail "handlers left behind: $(our_handlers)"
umount "$binfmt"

# The command's own exit status comes through.
status=0
bash "$emulation" bash -c 'exit 7' || status=$?
[ "$status" -eq 7 ] || fail "exit status $status instead of 7"
echo "PASS"
