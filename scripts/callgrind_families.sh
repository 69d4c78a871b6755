#!/usr/bin/env bash
# Instructions per Micro QR and rMQR encode of qr_encode against libzint
# (Debian's build), counted by callgrind: every Micro QR version and level,
# and a spread of rMQR sizes at levels M and H, for the longest byte text (a
# URL) and the longest numeric text that the symbol holds. Prints a Markdown
# table.
#
#   bash scripts/callgrind_families.sh
#
# This tree's library is built in build-compare/ (Release);
# bench/callgrind_families.cpp is compiled against it and libzint. Counts are the
# mean over 20 encodes, less the program's own search for the text; zint's
# count is that of ZBarcode_Encode (its symbol's creation and deletion
# excluded).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v valgrind >/dev/null || { echo "callgrind_families: valgrind is not installed" >&2; exit 1; }
[ -f /usr/include/zint.h ] || { echo "callgrind_families: libzint-dev is not installed" >&2; exit 1; }

cmake -S "$root" -B "$root/build-compare" -DCMAKE_BUILD_TYPE=Release -DQR_BUILD_TESTS=OFF \
    -DQR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-compare" -j2 --target qr_encode >/dev/null
c++ -std=c++17 -O2 -I"$root/include" "$root/bench/callgrind_families.cpp" \
    "$root/build-compare/src/libqr_encode.a" -lzint -o "$work/probe"

# shellcheck source=scripts/callgrind_count.sh
. "$root/scripts/callgrind_count.sh"
per_encode() { # <family> ours|peer <kind> <level> <version>
    local n=20 fn=qr_encode search=0 total
    [ "$2" = peer ] && fn=ZBarcode_Encode
    [ "$2" = ours ] && search=$(count "$fn" "$work/probe" "$@" 0)
    total=$(count "$fn" "$work/probe" "$@" "$n")
    echo $(((total - search) / n))
}
row() { # <family> <name> <kind> <level> <version>
    local bytes peer now ratio
    bytes=$("$work/probe" "$1" ours "$3" "$4" "$5" 0)
    [ "$bytes" = 0 ] && return 0 # M1 and M2 hold no byte text
    peer=$(per_encode "$1" peer "$3" "$4" "$5")
    now=$(per_encode "$1" ours "$3" "$4" "$5")
    ratio=$(awk -v a="$peer" -v b="$now" 'BEGIN { printf "%.1f", a / b }')
    echo "| $2 | $4 | $3 | $bytes | $peer | $now | $ratio× |"
}

names=(- R7x43 R7x59 R7x77 R7x99 R7x139 R9x43 R9x59 R9x77 R9x99 R9x139 R11x27 R11x43 R11x59
    R11x77 R11x99 R11x139 R13x27 R13x43 R13x59 R13x77 R13x99 R13x139 R15x43 R15x59 R15x77
    R15x99 R15x139 R17x43 R17x59 R17x77 R17x99 R17x139)
echo "| symbol | level | text | bytes | zint | qr_encode | fewer than zint |"
echo "|---|---|---|---|---|---|---|"
micro_levels=(- L LM LM LMQ)
for version in 1 2 3 4; do
    for ((i = 0; i < ${#micro_levels[$version]}; ++i)); do
        for kind in byte numeric; do
            row micro "M$version" "$kind" "${micro_levels[$version]:$i:1}" "$version"
        done
    done
done
for version in 1 11 5 18 27 32; do
    for level in M H; do
        for kind in byte numeric; do
            row rmqr "${names[$version]}" "$kind" "$level" "$version"
        done
    done
done
