#!/usr/bin/env bash
# The project's test command, for a fresh Debian 12 machine (run as root so
# that the packages can be installed):
#   1. installs the compilers, libraries and tools that the tests need;
#   2. builds and runs the whole test suite (build-test/);
#   3. builds and runs it again under AddressSanitizer and
#      UndefinedBehaviorSanitizer (build-asan/);
#   4. builds the libFuzzer target with clang (build-fuzz/) and fuzzes
#      EncodeData for about a minute from the seed corpus.
# Exits non-zero on the first failure.
set -euo pipefail

cd "$(dirname "$0")/.."
JOBS=2
FUZZ_SECONDS=${FUZZ_SECONDS:-60}

step() { printf '\n=== %s\n' "$*"; }

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    step "installing build and test dependencies"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends \
        cmake make g++ clang libclang-rt-dev pkg-config \
        libgtest-dev libbenchmark-dev libzbar-dev libzxing-dev libqrencode-dev \
        libpng-dev libfreetype-dev fonts-dejavu-core librsvg2-bin >/dev/null
fi

run_suite() { # <build dir> <cmake options...>
    local dir=$1
    shift
    step "configure $dir"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    step "build $dir"
    cmake --build "$dir" -j"$JOBS"
    step "test $dir"
    local start=$SECONDS
    (cd "$dir" && ctest --output-on-failure -j"$JOBS")
    echo "test suite in $dir: $((SECONDS - start)) s"
}

run_suite build-test
run_suite build-asan -DQR_SANITIZE=ON -DQR_BUILD_BENCHMARKS=OFF

# qr_encode from several threads at once, under ThreadSanitizer (build-tsan/).
step "threads under ThreadSanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQR_TSAN=ON -DQR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan -j"$JOBS" --target full_range_threads_test
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/full_range/full_range_threads_test

step "fuzz EncodeData for ${FUZZ_SECONDS} s"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQR_BUILD_FUZZ=ON -DQR_BUILD_TESTS=OFF -DQR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j"$JOBS" --target qr_fuzz_encode
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp fuzz/corpus/* "$scratch/"
if ! build-fuzz/fuzz/qr_fuzz_encode -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$scratch/" "$scratch" \
    >"$scratch/fuzz.log" 2>&1; then
    tail -n 60 "$scratch/fuzz.log"
    echo "fuzzing FAILED; crashing inputs:" "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* 2>/dev/null || true
    exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$scratch/fuzz.log" || true
runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$scratch/fuzz.log")
echo "fuzzing: ${runs:-?} executions in ${FUZZ_SECONDS} s, no failure"

step "all tests passed"
