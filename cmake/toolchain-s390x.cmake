# Cross build for 64-bit IBM Z (s390x, big-endian) with Debian's cross compiler
# (package g++-s390x-linux-gnu). Programs are linked statically, so that
# qemu-s390x-static (package qemu-user-static) runs them without a target
# root file system:
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-s390x.cmake
#   qemu-s390x-static build-s390x/qr "text"
# Only the library and qr build this way: the packages of the optional parts
# (libpng, GoogleTest, Google Benchmark) are looked for in the target's root
# only, are not there, and those parts are skipped.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(QR_CROSS_TRIPLE s390x-linux-gnu)
set(CMAKE_C_COMPILER ${QR_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QR_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${QR_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x-static)
