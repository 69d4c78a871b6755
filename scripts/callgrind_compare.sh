#!/usr/bin/env bash
# Instructions per encode of qr_encode against libqrencode (Debian's build),
# counted by callgrind, at every version 1 to 40, levels M and H, for the
# longest byte text (a URL) and the longest numeric text that the version
# holds, for both kinds of caller: buffers and max_version sized for the
# version ("fit") and buffers for version 40 with max_version 40 ("v40");
# with a baseline commit, its qr_encode too. Prints a Markdown table.
#
#   bash scripts/callgrind_compare.sh [baseline-commit]
#   VERSIONS="1 4 10" JOBS=3 bash scripts/callgrind_compare.sh
#
# VERSIONS picks the versions (default 1 to 40); JOBS is how many valgrind
# runs go at once (default 3). This tree's library is built in
# build-compare/ (Release) and the baseline's under /tmp/qr-base-<commit>/
# (as scripts/compare_qr_encode.sh does); bench/callgrind_compare.cpp is
# compiled against each. Counts are the mean over 20 encodes, less the
# program's own search for the text.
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

versions=${VERSIONS:-$(seq 1 40)}
jobs_max=${JOBS:-3}
n=20
mkdir "$work/out"
measure() { # <name> <function> <probe arguments...>: the count into out/<name>
    local name=$1 fn=$2
    shift 2
    count "$fn" "$@" >"$work/out/$name"
}
# Every count is one valgrind run; they go JOBS at a time.
spawn() {
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n; done
    measure "$@" &
}
probes=this
[ -n "$base" ] && probes="this base"
for version in $versions; do
    for level in M H; do
        for kind in byte numeric; do
            key=$version-$level-$kind
            peer_fn=QRcode_encodeData
            [ "$kind" = numeric ] && peer_fn=QRcode_encodeString
            spawn "peer-$key" "$peer_fn" "$work/this" peer "$kind" "$level" "$version" "$n"
            for probe in $probes; do
                spawn "$probe-search-$key" qr_encode "$work/$probe" ours "$kind" "$level" "$version" 0
                for caller in fit v40; do
                    spawn "$probe-$caller-$key" qr_encode "$work/$probe" ours "$kind" "$level" \
                        "$version" "$n" "$caller"
                done
            done
        done
    done
done
wait
got() { cat "$work/out/$1"; }
per_encode() { # <probe> <caller> <key>
    echo $((($(got "$1-$2-$3") - $(got "$1-search-$3")) / n))
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

if [ -n "$base" ]; then
    echo "| version | level | text | bytes | libqrencode | $base fit | now fit | $base v40 | now v40 | fewer than libqrencode, fit (before, now) | v40 (before, now) |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|"
else
    echo "| version | level | text | bytes | libqrencode | qr_encode fit | qr_encode v40 | fewer than libqrencode, fit | v40 |"
    echo "|---|---|---|---|---|---|---|---|---|"
fi
for version in $versions; do
    for level in M H; do
        for kind in byte numeric; do
            key=$version-$level-$kind
            bytes=$("$work/this" ours "$kind" "$level" "$version" 0)
            peer=$(($(got "peer-$key") / n))
            fit=$(per_encode this fit "$key")
            wide=$(per_encode this v40 "$key")
            if [ -n "$base" ]; then
                bfit=$(per_encode base fit "$key")
                bwide=$(per_encode base v40 "$key")
                echo "| $version | $level | $kind | $bytes | $peer | $bfit | $fit | $bwide | $wide | $(ratio "$peer" "$bfit")×, $(ratio "$peer" "$fit")× | $(ratio "$peer" "$bwide")×, $(ratio "$peer" "$wide")× |"
            else
                echo "| $version | $level | $kind | $bytes | $peer | $fit | $wide | $(ratio "$peer" "$fit")× | $(ratio "$peer" "$wide")× |"
            fi
        done
    done
done
