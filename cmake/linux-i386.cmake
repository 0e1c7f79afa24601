# 32-bit x86 Linux programs, so that the code paths only a 32-bit build takes (the shipped
# Windows program is one) are tested on a machine that runs no 32-bit code: the tests run
# under qemu's user-mode emulation of a processor with every extension.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# SSE2 as in the Windows build; static, so that qemu needs no 32-bit libraries at run time.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -static")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -cpu max)
