# 32-bit ARM (armhf) with Debian's cross compiler and the armhf libraries
# installed beside the machine's own (multiarch): `bash scripts/setup.sh armhf`.
# Tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# pkg-config answers for the armhf libraries only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

find_program(FM_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FM_QEMU_ARM})

# The ABI notes of GCC 7.1 concern linking with code built by older compilers;
# the library and its tests are built whole by this one.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
