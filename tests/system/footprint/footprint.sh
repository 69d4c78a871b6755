#!/usr/bin/env bash
# The encoder's footprint against its record (tests/system/footprint/record.txt,
# one figure a line): measures
#   workspace.*     QR_WORKSPACE_BYTES and the families' constants (qr_encode.h);
#   stack.*         the deepest qr_encode call of tests/system/stack/stack_depth.c,
#                   which also fails above 1 KB itself: Release (build-test) and
#                   MinSizeRel (build-footprint);
#   libtext.*       `size -t` text of libqr_encode.a built as MinSizeRel, with
#                   every family and QR only (build-footprint, build-footprint-qr);
#   flash.m0.qr_only  the QR-only Cortex-M0 firmware less the same caller with
#                   qr_encode stubbed out (build-m0, which
#                   tests/system/firmware/firmware_test.sh builds and bounds by
#                   flash.m0.bound);
#   instructions.*  callgrind's instructions per qr_encode of the Release
#                   library (build-test), as scripts/callgrind_compare.sh counts
#                   them: the longest byte text of a version at a level.
# A figure above its record fails, naming it (instructions: more than 1 %
# above); one below it (instructions: more than 1 % below) is reported, so that
# the record can be lowered. With --record, the record file is rewritten with
# the figures measured (bounds stay as they are); scripts/performance_doc.sh
# then writes them into docs/performance.md.
#   bash tests/system/footprint/footprint.sh [--record]
# Needs build-test and build-m0 built, valgrind and libqrencode-dev.
# Exit status: 0 when no figure is worse than its record, 1 otherwise.
set -euo pipefail

cd "$(dirname "$0")/../../.."
RECORD=tests/system/footprint/record.txt
JOBS=${JOBS:-2}
MODE=check
[ "${1:-}" = --record ] && MODE=record
WORK=build-footprint
mkdir -p "$WORK"
command -v valgrind >/dev/null || { echo "footprint: valgrind is not installed"; exit 1; }
pkg-config --exists libqrencode || { echo "footprint: libqrencode-dev is not installed"; exit 1; }
for need in build-test/src/libqr_encode.a build-m0/firmware/qr_firmware_qr_only.elf \
    build-m0/firmware/qr_firmware_qr_stub.elf; do
    [ -f "$need" ] || { echo "footprint: $need is missing (build-test and the firmware test first)"; exit 1; }
done

names=()
declare -A figure
measured() { # <name> <figure>
    names+=("$1")
    figure[$1]=$2
}

# Workspace: the header's constants, as a C program sees them.
cat >"$WORK/workspace.c" <<'C'
#include "qr_encode.h"
#include <stdio.h>
#define V(v) printf("workspace.qr.v%d %d\n", v, (int)QR_WORKSPACE_BYTES(v));
int main(void) {
    V(1) V(2) V(4) V(8) V(10) V(25) V(40)
    printf("workspace.micro %d\nworkspace.rmqr %d\n", QR_MICRO_WORKSPACE_BYTES, QR_RMQR_WORKSPACE_BYTES);
    return 0;
}
C
cc -std=c99 -Iinclude "$WORK/workspace.c" -o "$WORK/workspace"
while read -r name value; do measured "$name" "$value"; done < <("$WORK/workspace")

# The library compiled for size, with every family and QR only.
for variant in all qr; do
    dir=$WORK
    families=()
    if [ "$variant" = qr ]; then
        dir=$WORK-qr
        families=(-DQR_WITH_MICRO=OFF -DQR_WITH_RMQR=OFF)
    fi
    mkdir -p "$dir"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=MinSizeRel -DQR_BUILD_TESTS=OFF \
        -DQR_BUILD_BENCHMARKS=OFF "${families[@]}" >"$dir/configure.log" 2>&1 ||
        { cat "$dir/configure.log"; exit 1; }
    cmake --build "$dir" -j"$JOBS" --target qr_encode >"$dir/build.log" 2>&1 ||
        { cat "$dir/build.log"; exit 1; }
    measured "libtext.minsizerel.$variant" "$(size -t "$dir/src/libqr_encode.a" | awk 'END {print $1}')"
done

# Stack: the stack test's own program, whose exit status bounds it at 1 KB.
stack() { # <libqr_encode.a> <build type name>
    local program=$WORK/stack_depth_$2 out
    cc -std=c99 -O2 -Iinclude -c tests/system/stack/stack_depth.c -o "$program.o"
    c++ "$program.o" "$1" -Wl,-z,now -o "$program"
    out=$("$program") || { echo "$out"; echo "FAILED: qr_encode's stack ($2) exceeds 1 KB"; exit 1; }
    measured "stack.$2" "$(echo "$out" | sed -n 's/.*stack \([0-9]*\) bytes$/\1/p' | sort -n | tail -n 1)"
}
stack build-test/src/libqr_encode.a release
stack "$WORK/src/libqr_encode.a" minsizerel

# Flash of the QR-only Cortex-M0 firmware (tests/system/firmware/firmware_test.sh).
flash() { arm-none-eabi-size "$1" | awk 'NR == 2 {print $1 + $2}'; }
measured flash.m0.qr_only $(($(flash build-m0/firmware/qr_firmware_qr_only.elf) -
    $(flash build-m0/firmware/qr_firmware_qr_stub.elf)))

# Instructions per encode of the Release library.
# shellcheck source=scripts/callgrind_count.sh
. scripts/callgrind_count.sh
build_compare_probe . build-test/src/libqr_encode.a "$WORK/callgrind_compare"
for version in 1 10 40; do
    measured "instructions.v$version.M.byte" "$(per_encode "$WORK/callgrind_compare" ours byte M "$version")"
done

# The record: "name figure" lines; comments and blank lines kept.
recorded() { awk -v n="$1" '$1 == n {print $2}' "$RECORD"; }
failed=0
better=0
for name in "${names[@]}"; do
    now=${figure[$name]}
    was=$(recorded "$name")
    if [ -z "$was" ]; then
        echo "FAILED: $name is $now and has no record in $RECORD"
        failed=1
        continue
    fi
    slack=0
    case $name in instructions.*) slack=$((was / 100)) ;; esac
    if [ "$now" -gt $((was + slack)) ]; then
        echo "FAILED: $name is $now, worse than its record $was$([ "$slack" -eq 0 ] || echo " by more than 1 %")"
        failed=1
    elif [ "$now" -lt $((was - slack)) ]; then
        echo "better: $name is $now, below its record $was$([ "$slack" -eq 0 ] || echo " by more than 1 %"): lower the record (footprint.sh --record)"
        better=1
    else
        printf '%-28s %10s (record %s)\n' "$name" "$now" "$was"
    fi
done

if [ "$MODE" = record ]; then
    for name in "${names[@]}"; do
        if [ -n "$(recorded "$name")" ]; then
            awk -v n="$name" -v f="${figure[$name]}" '$1 == n {$0 = sprintf("%-28s %s", n, f)} {print}' \
                "$RECORD" >"$RECORD.new"
            mv "$RECORD.new" "$RECORD"
        else
            printf '%-28s %s\n' "$name" "${figure[$name]}" >>"$RECORD"
        fi
    done
    echo "footprint: $RECORD rewritten with the figures measured"
    exit 0
fi
[ "$better" -eq 0 ] || echo "footprint: some figures are better than their record (see above)"
if [ "$failed" -ne 0 ]; then
    echo "footprint test FAILED"
    exit 1
fi
echo "footprint test passed"
