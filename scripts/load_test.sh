#!/usr/bin/env bash
# The kill, signal and replacement tests, run REPEAT times in a row (20 by
# default) with every processor kept busy by stress-ng and a disk writer
# syncing beside them, as a loaded CI machine would run them:
#   scripts/load_test.sh [BUILD_DIR] [REPEAT]
# Needs stress-ng (scripts/test.sh installs it). Prints each program's time
# and exits non-zero on the first failure. The load stops with the script.
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build-test}
repeat=${2:-20}
command -v stress-ng >/dev/null || { echo "stress-ng is not installed"; exit 1; }

scratch=$(mktemp -d)
pids=()
stop_load() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap stop_load EXIT

# Every processor busy, and 64 MB written and synced over and over.
stress-ng --cpu "$(nproc)" --quiet &
pids+=($!)
(while :; do dd if=/dev/zero of="$scratch/load" bs=1M count=64 conv=fsync status=none; done) &
pids+=($!)

run() { # <program> <gtest filter>
    local start=$SECONDS
    if ! (cd "$build/$(dirname "$1")" && "./$(basename "$1")" --gtest_filter="$2" \
        --gtest_repeat="$repeat" --gtest_brief=1) >"$scratch/log" 2>&1; then
        tail -n 40 "$scratch/log"
        echo "FAILED under load: $1 --gtest_filter=$2 --gtest_repeat=$repeat"
        exit 1
    fi
    printf '%4d s  %s x%d  %s\n' $((SECONDS - start)) "$2" "$repeat" "$1"
}

run tests/programs/qr/qr_driver_test 'DriverTest.*Kill*'
run tests/programs/qr-render/render_program_test 'Program.*Kill*:Program.AWriteProtected*'
run tests/programs/qr-encode/encode_program_test 'StructuredFiles.*:Families.StructuredFiles*'
run tests/programs/qr-encode/encode_batch_test 'Batch.Signals*:Batch.AnInterrupted*'
run tests/programs/qr-encode/encode_bulk_test 'Bulk.AnArchiveIsComplete*'
run tests/programs/qr-encode/encode_sheet_test 'Sheet.ASheetIsComplete*'
run tests/programs/common/tool_common_test 'ReadAll.ResumesAfterASignal'
echo "every kill and signal test passed $repeat times in a row under load"
