#!/usr/bin/env bash
# Prints callgrind's count of machine instructions per call:
#  - EncodeData (level H, version chosen automatically, the "Using version"
#    line included) for the three reference symbols. "first call" is a
#    process's first encoding, which also pays for resolving the C library's
#    functions; "per call" is the mean over 100 calls.
#  - qr_encode (level H) for the longest URL-like byte text that versions 1,
#    10, 25 and 40 hold: the mean over 10 calls, less the probe's own search
#    for the text.
#  - the shortest segmentation of qr_encode alone (plan and write, widths of
#    versions 27 to 40): the mean over 10 calls, and per text byte.
#   scripts/callgrind.sh [path/to/qr_callgrind_probe [path/to/qr_callgrind_probe_full
#                         [path/to/qr_callgrind_probe_segment]]]
set -euo pipefail
probe=${1:-build/bench/qr_callgrind_probe}
probe_full=${2:-$(dirname "$probe")/qr_callgrind_probe_full}
probe_segment=${3:-$(dirname "$probe")/qr_callgrind_probe_segment}
command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is not installed" >&2; exit 1; }

collected() { # <function> <program and arguments...>
    local fn=$1
    shift
    valgrind --tool=callgrind --toggle-collect="$fn" --callgrind-out-file=/dev/null "$@" 2>&1 \
        >/dev/null | sed -n 's/.*Collected : *//p'
}

printf '%-10s %-9s %12s %12s  %s\n' symbol version "first call" "per call" text
while IFS='|' read -r name version text; do
    first=$(collected EncodeData "$probe" "$text" 1)
    many=$(collected EncodeData "$probe" "$text" 100)
    printf '%-10s %-9s %12s %12s  %s\n' "$name" "$version" "$first" "$((many / 100))" "$text"
done <<'TEXTS'
version 1|1|12345678901234567
version 4|4|HELLO WORLD 12345 ABCDEFGHIJKLMNOPQRSTUV
version 8|8|https://example.org/path/to/some/resource/with/a/long/name/index.html?q=abcdefgh
TEXTS

if [ -x "$probe_full" ]; then
    printf '\n%-10s %12s  %s\n' qr_encode "per call" text
    for version in 1 10 25 40; do
        search=$(collected qr_encode "$probe_full" "$version" 0)
        total=$(collected qr_encode "$probe_full" "$version" 10)
        bytes=$("$probe_full" "$version" 0)
        printf '%-10s %12s  %s\n' "version $version" "$(((total - search) / 10))" "$bytes of URL"
    done
fi

if [ -x "$probe_segment" ]; then
    printf '\n%-12s %8s %12s %9s\n' segmentation bytes "per call" "per byte"
    for kind_bytes in "url 1273" "numeric 3057" "alnum 1852" "kanji 1000"; do
        set -- $kind_bytes
        total=$(collected qr_probe_segment "$probe_segment" "$1" "$2" 10)
        printf '%-12s %8s %12s %9s\n' "$1" "$2" "$((total / 10))" "$((total / 10 / $2))"
    done
fi
