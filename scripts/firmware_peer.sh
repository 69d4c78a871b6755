#!/usr/bin/env bash
# Peer benchmark on the microcontroller boards: the firmware table of
# firmware/ built with the qrcodegen C library (Debian source package
# qr-code-generator) instead of qr_encode, run under qemu-system-arm like
# tests/system/firmware/firmware_test.sh, and the figures side by side: flash of a program
# that encodes one text, RAM (buffers + deepest stack) and instructions per
# symbol at versions 1, 10 and 40.
#
# Not part of the test command: it downloads the peer's source with
# `apt-get source` (adding a deb-src entry for Debian bookworm when the apt
# sources have none) into a scratch directory outside the repository,
# PEER_DIR (default /tmp/qr-firmware-peer). The peer is a black-box benchmark
# peer: its code is compiled and called, never copied.
# Output: build-peer/ (objects, firmware, figures.txt).
set -euo pipefail

cd "$(dirname "$0")/.."
PEER_DIR=${PEER_DIR:-/tmp/qr-firmware-peer}
OUT=build-peer
QEMU_SECONDS=${QEMU_SECONDS:-300}

# --- the peer's C source
if [ ! -f "$PEER_DIR/src/qrcodegen.c" ]; then
    if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        cat >/etc/apt/sources.list.d/qr-peer-src.sources <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    fi
    apt-get update -qq
    mkdir -p "$PEER_DIR/download" "$PEER_DIR/src"
    # Only the original tarball is needed; a missing Debian patch file is no matter.
    (cd "$PEER_DIR/download" && apt-get source --download-only qr-code-generator) || true
    tarball=$(ls "$PEER_DIR"/download/qr-code-generator_*.orig.tar.* 2>/dev/null | head -n 1)
    [ -n "$tarball" ] || { echo "could not download the source of qr-code-generator"; exit 1; }
    tar -xf "$tarball" -C "$PEER_DIR/src" --strip-components=2 --wildcards '*/c/qrcodegen.c' '*/c/qrcodegen.h'
    echo "peer source: $(basename "$tarball")" >"$PEER_DIR/src/VERSION"
fi
cat "$PEER_DIR/src/VERSION"

# --- ours first: builds build-m0/ and build-m4/ with their linker scripts
bash tests/system/firmware/firmware_test.sh >/dev/null || { echo "tests/system/firmware/firmware_test.sh failed"; exit 1; }

M0_FLAGS="-mcpu=cortex-m0 -mthumb -mfloat-abi=soft -Os"
M4_FLAGS="-mcpu=cortex-m4 -mthumb -mfloat-abi=hard -mfpu=fpv4-sp-d16 -O2"
COMMON="-DNDEBUG -ffunction-sections -fdata-sections -Wall -Wextra -Ifirmware -Iinclude -I$PEER_DIR/src"
DATA_BYTES=$(sed -n 's/^set(QR_FIRMWARE_DATA_BYTES \([0-9]*\)).*/\1/p' firmware/CMakeLists.txt)

# build <name> <cpu flags> <linker script> <main sources...>: an ELF in $OUT/<name>.elf
build() {
    local name=$1 flags=$2 script=$3
    shift 3
    local dir=$OUT/$name objects=() source object
    mkdir -p "$dir"
    local ram stack board
    ram=$(sed -n 's/.*RAM (rwx) : ORIGIN = [^,]*, LENGTH = \([0-9]*\).*/\1/p' "$script")
    stack=$(sed -n 's/^ *\. += \([0-9]*\);.*/\1/p' "$script")
    board=$(basename "$script" .ld)
    for source in "$@" firmware/startup.c firmware/semihosting.c firmware/board.c "$PEER_DIR/src/qrcodegen.c"; do
        object=$dir/$(basename "$source").o
        case $source in
        *.cpp) arm-none-eabi-g++ $flags $COMMON -std=c++17 -fno-exceptions -fno-rtti -fno-threadsafe-statics \
            -D_POSIX_C_SOURCE=200809L -DQR_FIRMWARE_ENCODER='"encoder_qrcodegen.h"' \
            -DQR_BOARD_NAME="\"$board\"" -DQR_BOARD_RAM_BYTES="$ram" -DQR_BOARD_STACK_BYTES="$stack" \
            -DQR_FIRMWARE_DATA_BYTES="$DATA_BYTES" -c "$source" -o "$object" ;;
        *) arm-none-eabi-gcc $flags $COMMON -std=c11 -c "$source" -o "$object" ;;
        esac
        objects+=("$object")
    done
    # table.cpp names qr_options_init, which --gc-sections drops with the rest
    # of libqr_encode.a: nothing of it stays in the image.
    arm-none-eabi-gcc $flags -nostdlib -T"$script" -Wl,--gc-sections -Wl,-Map="$dir.map" "${objects[@]}" \
        "$(dirname "$(dirname "$script")")/src/libqr_encode.a" -Wl,--start-group -lc -lgcc -Wl,--end-group \
        -o "$OUT/$name.elf"
}

run() { # <board> <elf> <output>
    rm -f "$3"
    timeout "$QEMU_SECONDS" qemu-system-arm -M "$1" -nographic -monitor none -serial none \
        -chardev file,id=semihosting,path="$3" -semihosting-config enable=on,target=native,chardev=semihosting \
        -icount shift=0 -kernel "$2"
}

rm -rf "$OUT"
mkdir -p "$OUT"
build m0 "$M0_FLAGS" build-m0/firmware/microbit.ld firmware/firmware_main.cpp firmware/table.cpp
build m0-wide "$M0_FLAGS" build-m0/firmware/mps2-an386.ld firmware/firmware_main.cpp firmware/table.cpp
build m4 "$M4_FLAGS" build-m4/firmware/mps2-an386.ld firmware/firmware_main.cpp firmware/table.cpp
build m0-only "$M0_FLAGS" build-m0/firmware/microbit.ld firmware/peer_only.c
build m4-only "$M4_FLAGS" build-m4/firmware/mps2-an386.ld firmware/peer_only.c

failed=0
for entry in m0:microbit m0-wide:mps2-an386 m4:mps2-an386 m0-only:microbit m4-only:mps2-an386; do
    name=${entry%%:*} board=${entry#*:}
    status=0
    run "$board" "$OUT/$name.elf" "$OUT/$name.out" || status=$?
    if [ "$status" -ne 0 ] || grep -q FAILED "$OUT/$name.out"; then
        grep -v '^symbol .*: ok' "$OUT/$name.out" || true
        echo "FAILED: the peer's $name firmware on $board (status $status)"
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1

flash() { arm-none-eabi-size "$1" | awk 'NR == 2 {print $1 + $2}'; }
mean() { sed -n "s/^# instructions v$1: .* mean \\([0-9]*\\)/\\1/p" "$2"; }
field() { sed -n "s/^# $1/\\1/p" "$2" | head -n 1; }
{
    echo "qr_encode against the qrcodegen peer ($(cat "$PEER_DIR/src/VERSION")) on the firmware table"
    for core in m0 m4; do
        ours=$(($(flash build-$core/firmware/qr_firmware_qr_only.elf) - $(flash build-$core/firmware/qr_firmware_empty.elf)))
        peer=$(($(flash "$OUT/$core-only.elf") - $(flash build-$core/firmware/qr_firmware_empty.elf)))
        echo "flash of a one-text firmware, $core (startup excluded): qr_encode $ours bytes, qrcodegen $peer bytes"
    done
    for entry in m0:build-m0/qr_firmware.out m4:build-m4/qr_firmware.out; do
        core=${entry%%:*}
        echo "$core ours: $(field '\(max_version .*\)' "${entry#*:}"); $(field 'stack: \(.*\)' "${entry#*:}")"
        echo "$core peer: $(field '\(max_version .*\)' "$OUT/$core.out"); $(field 'stack: \(.*\)' "$OUT/$core.out")"
        sed -n "s/^# \\(RAM at .*\\)/  $core ours: \\1/p" "${entry#*:}"
        sed -n "s/^# \\(RAM at .*\\)/  $core peer: \\1/p" "$OUT/$core.out"
    done
    echo "instructions per symbol (mean of the four levels' long texts):"
    printf '  %-8s %12s %12s %7s %12s %12s %7s\n' version "M0 ours" "M0 peer" ratio "M4 ours" "M4 peer" ratio
    for v in 1 10 40; do
        a=$(mean "$v" build-m0/qr_firmware_wide.out) b=$(mean "$v" "$OUT/m0-wide.out")
        c=$(mean "$v" build-m4/qr_firmware.out) d=$(mean "$v" "$OUT/m4.out")
        printf '  %-8s %12s %12s %7s %12s %12s %7s\n' "$v" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.1f", b / a}')" \
            "$c" "$d" "$(awk -v a="$c" -v b="$d" 'BEGIN {printf "%.1f", b / a}')"
    done
    echo "(ratio: the peer's instructions over ours; M0 counts on the mps2-an386 board, M4 at -O2)"
} | tee "$OUT/figures.txt"
