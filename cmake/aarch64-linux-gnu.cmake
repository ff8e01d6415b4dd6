# Cross-building for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu) against arm64 libraries installed through
# multiarch (dpkg --add-architecture arm64), which live beside the machine's
# own in /usr/lib/aarch64-linux-gnu. Programs built for the target run
# under qemu-user: the tests through CTest, and through gtest's discovery.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# pkg-config of the target (pkgconf:arm64), which reads the arm64 libraries'
# .pc files; the machine's own would hand the linker its x86-64 libraries.
find_program(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config REQUIRED)

find_program(GYREL_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GYREL_QEMU_AARCH64})
