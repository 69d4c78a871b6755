#!/usr/bin/env bash
# Compares qr_encode of this tree with a baseline commit on a seeded corpus of
# texts and options (scripts/qr_encode_corpus.c): digits, alphanumerics,
# bytes, Shift JIS pairs and mixed runs, lengths 0 to 7,100, every level,
# version ranges, forced and automatic masks, Kanji on and off, ECI and
# level boost.
#
#   bash scripts/compare_qr_encode.sh [baseline-commit] [cases] [seed]
#
# Defaults: commit a51b3f5, 12000 cases, seed 15. The baseline is checked out
# with `git worktree add` under /tmp and its library built there (Release);
# this tree's library is built in build-compare/. Every case must give the
# same result, symbol information and bitmap, except texts with a Shift JIS
# double-byte character read with Kanji mode on, where the baseline may have
# split a pair across segments (those are counted and listed). Exit status 0
# when nothing else differs, 1 otherwise, 2 on a build failure.
set -euo pipefail

base=${1:-a51b3f5}
cases=${2:-12000}
seed=${3:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=compare_baseline.sh
. "$root/scripts/compare_baseline.sh"
build_both compare_qr_encode "$base" 2 qr_encode

for side in base this; do
    if [ $side = base ]; then dir=$base_dir; else dir=$root; fi
    cc -std=c99 -O2 -I"$dir/include" -c "$root/scripts/qr_encode_corpus.c" -o "$work/$side.o"
    c++ "$work/$side.o" "$dir/build-compare/src/libqr_encode.a" -o "$work/$side"
    "$work/$side" "$cases" "$seed" >"$work/$side.txt"
done

# Field 2 is 1 for a text with a Shift JIS pair read with Kanji mode on.
awk 'NR == FNR { base[$1] = $0; next }
     {
         total++
         if (base[$1] == $0) { same++; next }
         if ($2 == 1) { pair++; print "pair rule: " base[$1] " -> " $0; next }
         other++; print "DIFFERENT: " base[$1] " -> " $0
     }
     END {
         printf "cases %d, identical %d, Shift JIS pair texts differing %d, other differences %d\n",
                total, same, pair, other
         exit other > 0 || total == 0
     }' "$work/base.txt" "$work/this.txt"
