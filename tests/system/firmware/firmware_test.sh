#!/usr/bin/env bash
# The encoder on a microcontroller: builds the firmware of firmware/ for a
# Cortex-M0 at -Os (build-m0/, board microbit: nRF51, 16 KB RAM) and a
# Cortex-M4F at -O2 (build-m4/, board mps2-an386), runs each under
# qemu-system-arm with semihosting and -icount shift=0, and checks that
#   - every table firmware exits 0 and prints exactly the symbol lines of the
#     host twin (build-firmware-host/tests/system/firmware/qr_firmware_table) at the same
#     max_version;
#   - a program calling only qr_encode (against the QR-only library, and one
#     with a symbol of each family against the library with every family)
#     links with arm-none-eabi-gcc against
#     libc and libgcc alone, holds no C++ run time, unwinder, printf,
#     allocator or EncodeData, and runs;
#   - the QR-only program needs at most 16 KB of flash on the Cortex-M0,
#     counted as an independent measurement does: less the same program with
#     qr_encode stubbed out (firmware/qr_stub.c), so the caller and startup
#     are left out and every C library and libgcc routine the encoder pulls
#     in counts; and it links no division or bit-count routine of libgcc;
# then prints the figures (flash, RAM, instructions per symbol), also kept in
# build-m0/figures.txt. Run it again after a change to the library to refresh
# them. Needs gcc-arm-none-eabi, libnewlib-arm-none-eabi,
# libstdc++-arm-none-eabi-dev and qemu-system-arm.
# Exit status: 0 when all checks pass, 1 otherwise.
set -euo pipefail

cd "$(dirname "$0")/../../.."
JOBS=${JOBS:-2}
QEMU_SECONDS=${QEMU_SECONDS:-120}
FIGURES=build-m0/figures.txt
failed=0

fail() {
    echo "FAILED: $*"
    failed=1
}

configure() { # <build dir> <core> <cmake options...>
    local dir=$1 cpu=$2
    shift 2
    mkdir -p "$dir"
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/arm-none-eabi.cmake -DQR_CPU="$cpu" "$@" \
        >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
    grep '^qr: ' "$dir/configure.log" || true
    if [ "$(grep -c '^qr: .*skipped' "$dir/configure.log")" -ne 1 ]; then
        fail "the $cpu configure should skip the host parts with one line"
    fi
    cmake --build "$dir" -j"$JOBS" --target qr_encode qr_firmware qr_firmware_qr_only \
        qr_firmware_every_family qr_firmware_empty qr_firmware_qr_stub $([ "$cpu" = cortex-m0 ] && echo qr_firmware_wide) >"$dir/build.log" 2>&1 ||
        { cat "$dir/build.log"; exit 1; }
}

run_qemu() { # <board> <elf> <output file>: qemu's exit status is the firmware's
    rm -f "$3"
    timeout "$QEMU_SECONDS" qemu-system-arm -M "$1" -nographic -monitor none -serial none \
        -chardev file,id=semihosting,path="$3" -semihosting-config enable=on,target=native,chardev=semihosting \
        -icount shift=0 -kernel "$2"
}

echo "--- build: library and firmware for cortex-m0 (-Os) and cortex-m4 (-O2)"
configure build-m0 cortex-m0 -DCMAKE_BUILD_TYPE=MinSizeRel
configure build-m4 cortex-m4 -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
mkdir -p build-firmware-host
cmake -S . -B build-firmware-host -DCMAKE_BUILD_TYPE=Release -DQR_BUILD_TESTS=OFF \
    -DQR_BUILD_BENCHMARKS=OFF >build-firmware-host/configure.log 2>&1 ||
    { cat build-firmware-host/configure.log; exit 1; }
cmake --build build-firmware-host -j"$JOBS" --target qr_firmware_table >build-firmware-host/build.log 2>&1 ||
    { cat build-firmware-host/build.log; exit 1; }

echo "--- run the table on each board and compare with the host"
for dir in build-m0 build-m4; do
    while read -r target board; do
        out=$dir/$target.out
        status=0
        run_qemu "$board" "$dir/firmware/$target.elf" "$out" || status=$?
        max=$(sed -n 's/^# max_version //p' "$out")
        symbols=$(grep -c '^symbol ' "$out" || true)
        if [ "$status" -ne 0 ] || [ -z "$max" ]; then
            grep -v '^symbol ' "$out" || true
            fail "$dir/$target on $board exited with status $status"
            continue
        fi
        if ! diff <(grep '^symbol ' "$out") <(build-firmware-host/tests/system/firmware/qr_firmware_table "$max") \
            >"$out.diff"; then
            head -n 20 "$out.diff"
            fail "$dir/$target on $board differs from the host at max_version $max"
            continue
        fi
        echo "$dir/$target on $board: $symbols symbols up to version $max equal to the host's"
    done <"$dir/firmware-boards.txt"
done

echo "--- link check: programs that call only qr_encode (QR-only library; every family)"
forbidden='^(printf|vfprintf|_vfprintf_r|puts|malloc|free|_sbrk|EncodeData|__cxa_.*|__gxx_personality_v0|_Unwind_.*|__aeabi_unwind_cpp_pr[0-9]|_Zn[wa].*|_Zd[la].*)$'
for dir in build-m0 build-m4; do
    board=$(sed -n 's/^qr_firmware \(.*\)/\1/p' "$dir/firmware-boards.txt")
    for program in qr_only every_family; do
        elf=$dir/firmware/qr_firmware_$program.elf
        found=$(arm-none-eabi-nm "$elf" | awk '{print $NF}' | grep -E "$forbidden" || true)
        status=0
        run_qemu "$board" "$elf" "$dir/$program.out" || status=$?
        if [ -n "$found" ]; then
            fail "$elf holds $(echo $found)"
        elif [ "$status" -ne 0 ]; then
            fail "$elf exited with status $status on $board"
        else
            echo "$elf: linked by arm-none-eabi-gcc -nostdlib with -lc -lgcc alone; no C++ run time, unwinder, printf, allocator or EncodeData; runs on $board"
        fi
    done
done

# Flash: text and read-only data (and any initialised data) of a program.
flash() { # <elf>
    arm-none-eabi-size "$1" | awk 'NR == 2 {print $1 + $2}'
}
line() { # <pattern> <file>: the first line matching, without its "# "
    sed -n "s/^# \\($1\\)/\\1/p" "$2" | head -n 1
}
mean() { # <version> <file>: mean instructions of the version's fill texts
    sed -n "s/^# instructions v$1: .* mean \\([0-9]*\\)/\\1/p" "$2"
}

# The encoder's flash in the QR-only program: less the same caller with
# qr_encode stubbed out.
encoder_flash() { # <build dir>
    echo $(($(flash "$1/firmware/qr_firmware_qr_only.elf") - $(flash "$1/firmware/qr_firmware_qr_stub.elf")))
}
# The flash bound of a QR-only firmware on the Cortex-M0 at -Os (16 KB), from
# the footprint record.
FLASH_BOUND_M0=$(awk '$1 == "flash.m0.bound" {print $2}' tests/system/footprint/record.txt)
[ -n "$FLASH_BOUND_M0" ] || { echo "no flash.m0.bound in tests/system/footprint/record.txt"; exit 1; }
qr_m0=$(encoder_flash build-m0)
if [ "$qr_m0" -gt "$FLASH_BOUND_M0" ]; then
    fail "the QR-only Cortex-M0 firmware needs $qr_m0 bytes of flash (less the program with qr_encode stubbed out), more than $FLASH_BOUND_M0"
fi
# ARMv6-M has no divide instruction: qr_encode divides by constants with a
# multiplication (src/support/qr_divide.h), so libgcc's division stays out;
# nor a count of leading or trailing zeros: the plain forms of
# src/support/compiler.h, so libgcc's bit counts stay out too.
divisions=$(arm-none-eabi-nm build-m0/firmware/qr_firmware_qr_only.elf | awk '{print $NF}' |
    grep -E '^(__aeabi_u?idiv(mod)?|__u?divsi3|__(clz|ctz)[sd]i2)$' || true)
if [ -n "$divisions" ]; then
    fail "the QR-only Cortex-M0 firmware links libgcc's division or bit counts: $(echo $divisions)"
fi

if [ "$failed" -eq 0 ]; then
    {
        echo "Figures of the encoder on a microcontroller (tests/system/firmware/firmware_test.sh)"
        for dir in build-m0 build-m4; do
            cpu=$(sed -n 's/^QR_CPU:STRING=//p' "$dir/CMakeCache.txt")
            every=$(flash "$dir/firmware/qr_firmware_every_family.elf")
            empty=$(flash "$dir/firmware/qr_firmware_empty.elf")
            echo "$cpu flash of a QR-only firmware (less the same with qr_encode stubbed out): $(encoder_flash "$dir") bytes"
            echo "$cpu flash of an every-family firmware (QR, Micro QR, rMQR; startup excluded): $((every - empty)) bytes"
        done
        echo "largest flash users in build-m0 (bytes, symbol):"
        arm-none-eabi-nm -S --size-sort -C -t d build-m0/firmware/qr_firmware_qr_only.elf |
            awk '$3 ~ /^[tTrR]$/ {size = $2 + 0; $1 = $2 = $3 = ""; sub(/^ +/, "");
                                  printf "  %6d %s\n", size, $0}' | tail -n 6 | sort -rn
        for out in build-m0/qr_firmware.out build-m4/qr_firmware.out; do
            echo "$(line 'board [^:]*' "$out"): $(line 'max_version .*' "$out"); $(line 'stack: .*' "$out")"
            sed -n 's/^# \(buffers for max_version .*does not fit\)/  \1/p; s/^# \(RAM at .*\)/  \1/p' "$out"
        done
        echo "instructions per symbol (mean of the four levels' long texts):"
        for v in 1 10 40; do
            printf '  version %2s: cortex-m0 -Os %10s   cortex-m4 -O2 %10s\n' "$v" \
                "$(mean "$v" build-m0/qr_firmware_wide.out)" "$(mean "$v" build-m4/qr_firmware.out)"
        done
        echo "(cortex-m0 counts: the Cortex-M0 build's table on the mps2-an386 board, whose RAM holds version 40)"
    } | tee "$FIGURES"
fi

if [ "$failed" -ne 0 ]; then
    echo "firmware test FAILED"
    exit 1
fi
echo "firmware test passed"
