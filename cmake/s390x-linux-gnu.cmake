# Cross-building for 64-bit IBM Z Linux, a big-endian machine, with Debian's
# cross compiler (g++-s390x-linux-gnu). Debian 12's security archive no
# longer carries s390x, so its s390x libraries cannot be installed beside
# the machine's own (multiarch wants the same versions of both): instead
# scripts/test-targets unpacks the packages of the libraries the build
# links into GYREL_TARGET_LIBRARIES, where this looks for them, and the
# programs are linked statically so that qemu-s390x runs them with nothing
# of s390x installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)

set(GYREL_TARGET_LIBRARIES "" CACHE PATH "Where the target's library packages are unpacked")
list(APPEND CMAKE_FIND_ROOT_PATH "${GYREL_TARGET_LIBRARIES}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(GYREL_QEMU_S390X qemu-s390x REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GYREL_QEMU_S390X})

# GCC 12 for s390x warns of an overflow in std::vector's inlined copies
# that is not there (formats/NpyFile.cpp); no other target's GCC does.
set(CMAKE_CXX_FLAGS_INIT -Wno-stringop-overflow)
