#!/usr/bin/env bash
# Runs a command that starts 32-bit x86 Linux programs (32-bit Wine): directly where they run,
# otherwise with qemu-i386 handling them for the time of the command only. Some virtual
# machines run no 32-bit code at all. Registering the handler needs root.
#   with-i386-emulation.sh COMMAND [ARGUMENTS]
set -euo pipefail
probe=/usr/lib/wine/wine
handler=/proc/sys/fs/binfmt_misc/strandel-i386

if "$probe" --version >/dev/null 2>&1; then
    exec "$@"
fi
if [ ! -w /proc/sys/fs/binfmt_misc/register ]; then
    echo "32-bit x86 programs do not run here, and qemu cannot be registered for them" \
        "(needs root and binfmt_misc)" >&2
    exit 1
fi
qemu=$(command -v qemu-i386)
# Left over from an interrupted run.
[ -e "$handler" ] && echo -1 >"$handler"
# The ELF header of a 32-bit x86 executable or shared object; F opens qemu now, so that it
# is found from any mount namespace.
printf '%s' ':strandel-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$qemu"':F' \
    >/proc/sys/fs/binfmt_misc/register
trap 'echo -1 >"$handler"' EXIT
"$@"
