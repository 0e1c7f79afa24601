# Sourced by the scripts that register binfmt_misc handlers for 32-bit x86 programs.
#   register_i386_handler BINFMT_FOLDER NAME INTERPRETER
# The magic is the ELF header of a 32-bit x86 executable or shared object; F opens the
# interpreter at once, so that it is found from any mount namespace and any root.
register_i386_handler() {
    printf '%s' ":$2:M::"'\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$3"':F' \
        >"$1/register"
}
