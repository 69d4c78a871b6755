#!/usr/bin/env bash
# Instructions per encode of qr_encode against libqrencode (Debian's build),
# counted by callgrind, at versions 1, 2, 4, 8, 10, 25 and 40, levels M and
# H, for the longest byte text (a URL) and the longest numeric text that the
# version holds; with a baseline commit, its qr_encode too. Prints a Markdown
# table.
#
#   bash scripts/callgrind_compare.sh [baseline-commit]
#
# This tree's library is built in build-compare/ (Release) and the
# baseline's under /tmp/qr-base-<commit>/ (as scripts/compare_qr_encode.sh
# does); bench/callgrind_compare.cpp is compiled against each. Counts are the
# mean over 20 encodes, less the program's own search for the text.
set -euo pipefail
base=${1:-}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v valgrind >/dev/null || { echo "callgrind_compare: valgrind is not installed" >&2; exit 1; }
pkg-config --exists libqrencode || { echo "callgrind_compare: libqrencode-dev is not installed" >&2; exit 1; }

# shellcheck source=scripts/callgrind_count.sh
. "$root/scripts/callgrind_count.sh"
build_probe() { # source-dir build-dir output
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DQR_BUILD_TESTS=OFF \
        -DQR_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$2" -j2 --target qr_encode >/dev/null
    build_compare_probe "$1" "$2/src/libqr_encode.a" "$3"
}
build_probe "$root" "$root/build-compare" "$work/this"
if [ -n "$base" ]; then
    base_dir=/tmp/qr-base-$base
    [ -d "$base_dir" ] || git -C "$root" worktree add --detach "$base_dir" "$base" >/dev/null 2>&1
    build_probe "$base_dir" "$base_dir/build-compare" "$work/base"
fi

if [ -n "$base" ]; then
    echo "| version | level | text | bytes | libqrencode | $base | now | fewer than libqrencode (before, now) |"
    echo "|---|---|---|---|---|---|---|---|"
else
    echo "| version | level | text | bytes | libqrencode | qr_encode | fewer than libqrencode |"
    echo "|---|---|---|---|---|---|---|"
fi
for version in 1 2 4 8 10 25 40; do
    for level in M H; do
        for kind in byte numeric; do
            bytes=$("$work/this" ours "$kind" "$level" "$version" 0)
            peer=$(per_encode "$work/this" peer "$kind" "$level" "$version")
            now=$(per_encode "$work/this" ours "$kind" "$level" "$version")
            ratio=$(awk -v a="$peer" -v b="$now" 'BEGIN { printf "%.1f", a / b }')
            if [ -n "$base" ]; then
                before=$(per_encode "$work/base" ours "$kind" "$level" "$version")
                was=$(awk -v a="$peer" -v b="$before" 'BEGIN { printf "%.1f", a / b }')
                echo "| $version | $level | $kind | $bytes | $peer | $before | $now | $was×, $ratio× |"
            else
                echo "| $version | $level | $kind | $bytes | $peer | $now | $ratio× |"
            fi
        done
    done
done
