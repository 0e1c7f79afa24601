# Sourced by the test scripts that need a disk that runs full: a small tmpfs of the test's own,
# filled up. It is mounted in a mount namespace of the script's own, which ends with the script
# however it ends, so that a killed run leaves no mount behind; whatever must see the disk starts
# inside (a Wine server too: a Wine session of the script's own).
#   with_private_mounts "$0" "$@"   first thing: runs the script again in a mount namespace of
#                                   its own (as root `unshare --mount`, otherwise as the root of a
#                                   user namespace of its own); where the system gives none, the
#                                   script goes on where it is, without small disks
#   mount_small_disk FOLDER BYTES   fails where no tmpfs can be mounted
#   fill_small_disk FOLDER          takes up all the room that is left on it
#   unmount_small_disks             on the way out

small_disks=()

with_private_mounts() {
    [ -z "${STRANDEL_PRIVATE_MOUNTS:-}" ] || return 0
    local unshare=(unshare --mount --propagation private)
    [ "$(id -u)" -eq 0 ] || unshare=(unshare --user --map-root-user --mount --propagation private)
    if "${unshare[@]}" true 2>/dev/null; then
        STRANDEL_PRIVATE_MOUNTS=yes exec "${unshare[@]}" bash "$@"
    fi
    STRANDEL_PRIVATE_MOUNTS=none
}

mount_small_disk() {
    [ "${STRANDEL_PRIVATE_MOUNTS:-}" = yes ] || return 1
    mkdir -p "$1"
    mount -t tmpfs -o "size=$2" tmpfs "$1" 2>/dev/null || return 1
    small_disks+=("$1")
}

fill_small_disk() {
    dd if=/dev/zero of="$1/filler" bs=4096 status=none 2>/dev/null || true
}

unmount_small_disks() {
    local disk
    for disk in "${small_disks[@]}"; do
        umount -l "$disk" 2>/dev/null || true
    done
    small_disks=()
}
