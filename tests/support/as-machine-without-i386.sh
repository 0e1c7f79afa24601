#!/usr/bin/env bash
# Runs a command as on a brand-new machine that runs no 32-bit x86 code, whatever the state of
# the machine at hand: in a private mount namespace where binfmt_misc is not mounted, with every
# handler of the machine for 32-bit programs switched off and, where this machine runs 32-bit
# code itself, a handler that refuses it. Everything is restored when the command ends. Needs
# root. While it runs, no 32-bit program starts on this machine outside it either.
#   as-machine-without-i386.sh COMMAND [ARGUMENTS]
# The command gets STRANDEL_BINFMT_CONTROL, a private mount of binfmt_misc to look at handlers.
set -euo pipefail

if [ -z "${STRANDEL_IN_PRIVATE_NAMESPACE:-}" ]; then
    [ "$(id -u)" -eq 0 ] || { echo "as-machine-without-i386.sh needs root" >&2; exit 1; }
    STRANDEL_IN_PRIVATE_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi
unset STRANDEL_IN_PRIVATE_NAMESPACE

binfmt=/proc/sys/fs/binfmt_misc
probe=/usr/lib/wine/wine
blocker=strandel-refuse-i386-$$
source "$(dirname "$0")/../../scripts/i386-handler.sh"

# The handlers are the machine's, whichever mount shows them: a mount of our own, in this
# namespace only, keeps them in reach while the usual place is unmounted.
control=$(mktemp -d)
mount -t binfmt_misc binfmt_misc "$control"
switched_off=()
restore() {
    [ -e "$control/$blocker" ] && echo -1 >"$control/$blocker"
    for name in "${switched_off[@]}"; do
        [ -e "$control/$name" ] && echo 1 >"$control/$name"
    done
    umount "$control"
    rmdir "$control"
}
trap restore EXIT

# Every enabled handler for 32-bit ELF programs (class 1 at byte 4, magic from offset 0).
for entry in "$control"/*; do
    name=${entry##*/}
    case $name in register | status) continue ;; esac
    if grep -qx enabled "$entry" && grep -qx 'offset 0' "$entry" &&
        grep -q '^magic 7f454c4601' "$entry"; then
        echo 0 >"$entry"
        switched_off+=("$name")
    fi
done
echo "handlers switched off: ${switched_off[*]:-none}" >&2

if "$probe" --version >/dev/null 2>&1; then
    # This machine runs 32-bit code itself: a handler that runs a failing program in its place
    # stands in for a machine that cannot.
    register_i386_handler "$control" "$blocker" /bin/false
    if "$probe" --version >/dev/null 2>&1; then
        echo "32-bit programs still run" >&2
        exit 1
    fi
    echo "32-bit programs refused by handler $blocker" >&2
fi

while mountpoint -q "$binfmt"; do
    umount "$binfmt"
done

status=0
STRANDEL_BINFMT_CONTROL=$control "$@" || status=$?
exit "$status"
