# Cross build for ARM Cortex-M microcontrollers with Debian's bare-metal
# toolchain (packages gcc-arm-none-eabi, libnewlib-arm-none-eabi and, for the
# C++ headers <cstring> and <cstdint>, libstdc++-arm-none-eabi-dev):
#   cmake -S . -B build-m0 -DCMAKE_TOOLCHAIN_FILE=cmake/arm-none-eabi.cmake -DQR_CPU=cortex-m0
#   cmake --build build-m0          # libqr_encode.a for a Cortex-M0 (Thumb-1)
# QR_CPU=cortex-m4 builds for a Cortex-M4F (hardware single-precision FPU).
# Only the library is built by default; the firmware test programs of
# firmware/ are targets of their own (tests/system/firmware/firmware_test.sh builds and runs
# them under qemu-system-arm).
#
# Besides the core's flags, C++ code is compiled here without exceptions and
# RTTI (no unwinder, no type information in flash) and with one section per
# function and object, so that the firmware's --gc-sections drops what a
# program does not call. _POSIX_C_SOURCE: EncodeData's strnlen is POSIX, not
# ISO C, and newlib declares it under strict ISO C++17 only when asked.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(QR_CPU cortex-m0 CACHE STRING "Cortex-M core of the bare-metal build: cortex-m0 or cortex-m4")
set_property(CACHE QR_CPU PROPERTY STRINGS cortex-m0 cortex-m4)
# try_compile projects see the cache; keep QR_CPU for them too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QR_CPU)

if(QR_CPU STREQUAL "cortex-m0")
  set(QR_CPU_FLAGS "-mcpu=cortex-m0 -mthumb -mfloat-abi=soft")
elseif(QR_CPU STREQUAL "cortex-m4")
  set(QR_CPU_FLAGS "-mcpu=cortex-m4 -mthumb -mfloat-abi=hard -mfpu=fpv4-sp-d16")
else()
  message(FATAL_ERROR "QR_CPU must be cortex-m0 or cortex-m4, not '${QR_CPU}'")
endif()

set(QR_CROSS_TRIPLE arm-none-eabi)
set(CMAKE_C_COMPILER ${QR_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QR_CROSS_TRIPLE}-g++)
set(CMAKE_ASM_COMPILER ${QR_CROSS_TRIPLE}-gcc)
set(CMAKE_AR ${QR_CROSS_TRIPLE}-ar CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${QR_CROSS_TRIPLE}-ranlib CACHE FILEPATH "ranlib")
set(CMAKE_OBJCOPY ${QR_CROSS_TRIPLE}-objcopy CACHE FILEPATH "objcopy")
set(CMAKE_SIZE ${QR_CROSS_TRIPLE}-size CACHE FILEPATH "size")

# No operating system to link a test program against: compiler checks build
# static libraries.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_C_FLAGS_INIT "${QR_CPU_FLAGS} -ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT
    "${QR_CPU_FLAGS} -ffunction-sections -fdata-sections -fno-exceptions -fno-rtti -fno-threadsafe-statics -D_POSIX_C_SOURCE=200809L")
set(CMAKE_ASM_FLAGS_INIT "${QR_CPU_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${QR_CPU_FLAGS} -Wl,--gc-sections")

set(CMAKE_FIND_ROOT_PATH /usr/lib/${QR_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
