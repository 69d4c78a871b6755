#!/usr/bin/env bash
# Whole-command throughput of `qr-encode --batch` against the batch mode of
# Debian's zint (a black-box peer), side by side in one run: the same 20,000
# URL-like lines (seeded), level M, 4 pixels per module with the 4-module
# quiet zone, one file per line into a fresh directory, PNG and then SVG.
# Each program runs three times, alternating, and the best run counts, so that
# other work on the machine hurts both alike. Prints symbols per second and
# the ratio. Not part of the test command: it measures, it does not check.
#
# Usage: scripts/batch_peer.sh [BUILD_DIR] [LINES]   (default: build 20000)
set -euo pipefail

build=${1:-build}
lines=${2:-20000}
encoder=$(realpath "$build/qr-encode")
command -v zint >/dev/null || { echo "zint is needed (apt-get install zint)"; exit 1; }
[ -x "$encoder" ] || { echo "$encoder is missing: cmake --build $build --target qr-encode"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$lines" >"$work/lines.txt" <<'EOF'
import random, sys
r = random.Random(19)
alphabet = 'abcdefghijklmnopqrstuvwxyz0123456789'
for i in range(int(sys.argv[1])):
    print('https://example.org/item/%06d?ref=%s' % (i, ''.join(r.choice(alphabet) for _ in range(8))))
EOF

# Seconds for one run of "$@" writing into a fresh $work/out.
run_once() {
    rm -rf "$work/out"
    mkdir "$work/out"
    sync
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr"; exit 1; }
    end=$(date +%s.%N)
    [ "$(ls "$work/out" | wc -l)" = "$lines" ] || { echo "wrong number of files: $*"; exit 1; }
    echo "$end - $start" | bc -l
}

best() { printf '%s\n' "$@" | sort -g | head -1; }

echo "$lines URL-like lines, level M, 4 pixels per module, quiet zone 4; best of 3"
echo "$(nproc) processors; load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-5s %14s %14s %8s\n' type "zint (/s)" "qr-encode (/s)" ratio
for type in png svg; do
    zint_times=()
    ours_times=()
    for _ in 1 2 3; do
        zint_times+=("$(run_once zint -b QRCODE --secure=2 --scale=2 --quietzones --batch \
            --filetype="$type" -o "$work/out/~~~~~.$type" -i "$work/lines.txt")")
        ours_times+=("$(run_once "$encoder" --batch -q -l M -s 4 -m 4 \
            -o "$work/out/#####.$type" "$work/lines.txt")")
    done
    zint_best=$(best "${zint_times[@]}")
    ours_best=$(best "${ours_times[@]}")
    printf '%-5s %14.0f %14.0f %7.1fx\n' "$type" "$(echo "$lines / $zint_best" | bc -l)" \
        "$(echo "$lines / $ours_best" | bc -l)" "$(echo "$zint_best / $ours_best" | bc -l)"
done
