#!/usr/bin/env bash
# Runs a command as on a brand-new machine that runs no 32-bit x86 code, whatever the state of
# the machine at hand, and changes nothing outside it. The command runs in a user, mount and
# process namespace of its own, under a /proc of its own where binfmt_misc is not mounted, with
# a binfmt_misc instance of its own that holds none of the machine's handlers (Linux 6.7 and
# later give one to every user namespace that mounts binfmt_misc). Where the machine runs 32-bit
# code itself, a handler in that instance refuses it. What the command starts ends with it.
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
if [ -z "${STRANDEL_IN_PRIVATE_NAMESPACE:-}" ]; then
    # A /proc of its own: the machine's shows the machine's binfmt_misc, whose handlers the root
    # of these namespaces would be allowed to change. Where unshare cannot make them, it says why.
    STRANDEL_IN_PRIVATE_NAMESPACE=1 unshare --user --map-root-user --mount --pid --fork \
        --kill-child --mount-proc bash "${BASH_SOURCE[0]}" "$@" <&0 &
    namespaces=$!
    # unshare ignores SIGINT and SIGTERM while it waits; killed, it takes everything in the
    # namespaces with it (--kill-child).
    trap 'kill -KILL "$namespaces" 2>/dev/null; exit 130' INT
    trap 'kill -KILL "$namespaces" 2>/dev/null; exit 143' TERM
    status=0
    wait "$namespaces" || status=$?
    exit "$status"
fi
unset STRANDEL_IN_PRIVATE_NAMESPACE

binfmt=/proc/sys/fs/binfmt_misc
probe=/usr/lib/wine/wine
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/i386-handler.sh"

[ ! -e "$binfmt/register" ] || cannot "binfmt_misc is mounted in a /proc of its own"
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
