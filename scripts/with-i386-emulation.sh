#!/usr/bin/env bash
# Runs a command that starts 32-bit x86 Linux programs (32-bit Wine): directly where they run,
# otherwise with qemu-i386 registered for them (binfmt_misc) for the time of the command only.
# Some virtual machines run no 32-bit code at all. Registering needs root; where binfmt_misc is
# not mounted it is mounted for the command and unmounted afterwards, so the machine is left as
# it was found.
#   with-i386-emulation.sh COMMAND [ARGUMENTS]
#   with-i386-emulation.sh --possible    exit status 0 when 32-bit programs can be run here
set -euo pipefail
probe=/usr/lib/wine/wine
binfmt=/proc/sys/fs/binfmt_misc
handler_prefix=strandel-i386-
source "$(dirname "$0")/i386-handler.sh"

runs_32_bit() {
    "$probe" --version >/dev/null 2>&1
}

cannot() {
    echo "32-bit x86 programs do not run here, and qemu cannot be registered for them: $*" >&2
    exit 1
}

[ $# -gt 0 ] || { echo "usage: with-i386-emulation.sh COMMAND [ARGUMENTS] | --possible" >&2; exit 2; }
asking_only=false
if [ "$1" = --possible ]; then
    asking_only=true
    set -- true
fi

if runs_32_bit; then
    exec "$@"
fi
[ "$(id -u)" -eq 0 ] || cannot "registering qemu-i386 needs root"
qemu=$(command -v qemu-i386) || cannot "qemu-i386 is not installed (scripts/install-deps.sh)"
[ -d "$binfmt" ] || cannot "the kernel has no binfmt_misc"

mounted_here=false
handler=
leave_as_found() {
    [ -n "$handler" ] && [ -e "$binfmt/$handler" ] && echo -1 >"$binfmt/$handler"
    if $mounted_here; then
        umount "$binfmt"
    fi
    return 0
}
trap leave_as_found EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ ! -e "$binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" || cannot "binfmt_misc cannot be mounted"
    mounted_here=true
fi

# Handlers of runs that were killed before they could remove their own.
for stale in "$binfmt/$handler_prefix"*; do
    [ -e "$stale" ] || continue
    pid=${stale##*-}
    kill -0 "$pid" 2>/dev/null || echo -1 >"$stale"
done

# One handler per run, so that runs side by side do not remove each other's.
handler=$handler_prefix$$
register_i386_handler "$binfmt" "$handler" "$qemu" || cannot "binfmt_misc refused the handler"
runs_32_bit || cannot "$probe still does not start through $qemu (qemu 10 or later is needed)"
$asking_only || echo "this machine runs no 32-bit x86 code: qemu-i386 runs it for this command" >&2

status=0
"$@" || status=$?
exit "$status"
