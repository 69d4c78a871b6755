#!/usr/bin/env bash
# Compares the programs qr-encode and qr-render of this tree with those of a
# baseline commit, byte for byte: standard output, standard error and exit
# status of every run, and every file written.
#
#   bash scripts/compare_programs.sh [baseline-commit] [texts] [seed]
#
# Defaults: commit aaabd7b (before the text and picture layers), 300 texts,
# seed 7. The texts (scripts/program_corpus.py) are digits, alphanumerics,
# ASCII, Latin and Japanese UTF-8 (Kanji mode and ECI 26 by the text rule),
# mixed, bytes that are not UTF-8, GS1 bracketed data and texts too long.
# Each text runs through qr-encode with every type (utf8, ascii, svg, png,
# pbm, bitmap) under option sets (none, -i, -s, -m, colours, a low
# contrast, --micro, --rmqr, --gs1 and its checks, --aim, --eci, --no-eci,
# -l H, NO_COLOR=1, TERM=dumb, -o PATH with the type from its extension);
# qr-encode --batch takes all of them as records under five option sets;
# and qr-render draws the baseline's bitmap of each (QR Code, and Micro QR
# and rMQR for every third text) and the file.tmp that qr writes for the
# short ones, with every picture type under its own option sets. The
# baseline is checked out with `git worktree add` under /tmp and built
# there; this tree is built in build-compare/. Exit status 0 when nothing
# differs, 1 otherwise, 2 on a build failure.
set -euo pipefail

base=${1:-aaabd7b}
texts=${2:-300}
seed=${3:-7}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=compare_baseline.sh
. "$root/scripts/compare_baseline.sh"
build_both compare_programs "$base" 4 qr qr-encode qr-render

/usr/bin/python3 "$root/scripts/program_corpus.py" "$texts" "$seed" "$work/corpus"

# run SIDE-BIN-DIR OUT-DIR: every case of the corpus, one record a run.
run_side() {
    local bin=$1 out=$2
    mkdir -p "$out"
    /usr/bin/python3 "$root/scripts/program_corpus.py" --run "$bin" "$base_dir/build-compare" \
        "$work/corpus" "$out"
}
run_side "$base_dir/build-compare" "$work/base" &
run_side "$root/build-compare" "$work/this" &
wait

runs=$(find "$work/base" -type f | wc -l)
if diff -r "$work/base" "$work/this" >"$work/diff.txt"; then
    echo "compare_programs: $runs outputs, all byte-identical to $base"
    exit 0
fi
echo "compare_programs: outputs differ from $base:" >&2
head -40 "$work/diff.txt" >&2
exit 1
