# Sourced by the test scripts that need a disk that runs full: a small tmpfs of the test's own,
# mounted where every process sees it (a Wine server included), filled up, and unmounted when
# the script calls unmount_small_disks on its way out. Mounting needs root.
#   mount_small_disk FOLDER BYTES   fails where no tmpfs can be mounted
#   fill_small_disk FOLDER          takes up all the room that is left on it

small_disks=()

mount_small_disk() {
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
