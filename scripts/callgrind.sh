#!/usr/bin/env bash
# Prints callgrind's count of machine instructions per EncodeData call (level H,
# version chosen automatically, the "Using version" line included) for the three
# reference symbols. "first call" is a process's first encoding, which also pays
# for resolving the C library's functions; "per call" is the mean over 100 calls.
#   scripts/callgrind.sh [path/to/qr_callgrind_probe]
set -euo pipefail
probe=${1:-build/bench/qr_callgrind_probe}
command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is not installed" >&2; exit 1; }

count() { # <text> <calls>
    local out
    out=$(mktemp)
    valgrind --tool=callgrind --toggle-collect=EncodeData --callgrind-out-file="$out" \
        "$probe" "$1" "$2" >/dev/null 2>&1
    sed -n 's/^summary: *//p;s/^totals: *//p' "$out" | head -n 1
    rm -f "$out"
}

printf '%-10s %-9s %12s %12s  %s\n' symbol version "first call" "per call" text
while IFS='|' read -r name version text; do
    first=$(count "$text" 1)
    many=$(count "$text" 100)
    printf '%-10s %-9s %12s %12s  %s\n' "$name" "$version" "$first" "$((many / 100))" "$text"
done <<'TEXTS'
version 1|1|12345678901234567
version 4|4|HELLO WORLD 12345 ABCDEFGHIJKLMNOPQRSTUV
version 8|8|https://example.org/path/to/some/resource/with/a/long/name/index.html?q=abcdefgh
TEXTS
