# Cross-building for 32-bit x86 Linux with Debian's cross compiler
# (g++-i686-linux-gnu) against i386 libraries installed through multiarch
# (dpkg --add-architecture i386), which live beside the machine's own in
# /usr/lib/i386-linux-gnu. An x86-64 kernel runs the programs itself: no
# emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
