#!/usr/bin/env bash
# Runs a command as on a brand-new machine that runs no 32-bit x86 code, whatever the state of
# the machine at hand, and changes nothing outside it. The command runs in a user and mount
# namespace of its own, where binfmt_misc is not mounted (an empty folder covers the machine's
# mount) and where a binfmt_misc instance of its own, holding none of the machine's handlers,
# decides which programs start (Linux 6.7 and later give one to every user namespace that mounts
# binfmt_misc). Where the machine runs 32-bit code itself, a handler in that instance refuses it.
#   as-machine-without-i386.sh COMMAND [ARGUMENTS]
#   as-machine-without-i386.sh --possible   exit status 0 where such a machine can be stood in
#                                           for here; otherwise 1, and the reason
# The command gets STRANDEL_BINFMT_CONTROL, a mount of that instance to look at its handlers.
set -euo pipefail

cannot() {
    echo "a brand-new machine cannot be stood in for here: $*" >&2
    exit 1
}

if [ $# -eq 0 ]; then
    echo "usage: as-machine-without-i386.sh COMMAND [ARGUMENTS] | --possible" >&2
    exit 2
fi
binfmt=/proc/sys/fs/binfmt_misc
# Two namespaces deep, so that the command cannot take the cover away: a mount made in one user
# namespace cannot be unmounted from a namespace below it. Under the cover the machine's
# binfmt_misc shows the machine's handlers, which the root of these namespaces could change.
# Where unshare cannot make the namespaces, it says why.
case ${STRANDEL_STAND_IN_STEP:-} in
    '')
        STRANDEL_STAND_IN_STEP=cover exec unshare --user --map-root-user --mount \
            bash "${BASH_SOURCE[0]}" "$@"
        ;;
    cover)
        mount -t tmpfs -o size=4k,mode=755 cover "$binfmt" ||
            cannot "nothing can be mounted over $binfmt"
        STRANDEL_STAND_IN_STEP=inside exec unshare --user --map-root-user --mount \
            bash "${BASH_SOURCE[0]}" "$@"
        ;;
esac
unset STRANDEL_STAND_IN_STEP

probe=/usr/lib/wine/wine
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/i386-handler.sh"

# Until this user namespace mounts binfmt_misc, its programs start through the machine's
# handlers; its first mount makes the instance of its own.
control=$(mktemp -d)
trap 'umount "$control" 2>/dev/null; rmdir "$control"' EXIT
mount -t binfmt_misc binfmt_misc "$control" 2>/dev/null ||
    cannot "the kernel gives a user namespace no binfmt_misc of its own (Linux 6.7 and later do)"
handlers=$(ls "$control" | grep -vx -e register -e status || true)
[ -z "$handlers" ] || cannot "binfmt_misc shows the machine's handlers: $handlers"

if "$probe" --version >/dev/null 2>&1; then
    # This machine runs 32-bit code itself: a handler that runs a failing program in its place
    # stands in for a machine that cannot.
    register_i386_handler "$control" strandel-refuse-i386 /bin/false
    ! "$probe" --version >/dev/null 2>&1 || cannot "32-bit programs still run"
fi

if [ "$1" = --possible ]; then
    exit 0
fi
status=0
STRANDEL_BINFMT_CONTROL=$control "$@" || status=$?
exit "$status"
