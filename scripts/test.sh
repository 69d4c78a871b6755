#!/usr/bin/env bash
# The project's test command, for a fresh Debian 12 machine (run as root so
# that the packages can be installed):
#   1. installs the compilers, libraries and tools that the tests need;
#   2. builds and runs the whole test suite (build-test/): each test alone
#      through ctest, then each GoogleTest program whole with its tests in a
#      shuffled order, from a fixed seed so that a failure can be repeated;
#   3. builds and runs it again under AddressSanitizer and
#      UndefinedBehaviorSanitizer at -O1 (build-asan/);
#   4. builds the libFuzzer target with clang (build-fuzz/) and fuzzes
#      EncodeData for about a minute from the seed corpus, with a fixed seed;
#      a crashing input is kept in build-fuzz/artifacts/ and printed in hex.
# Exits non-zero on the first failure.
set -euo pipefail

cd "$(dirname "$0")/.."
JOBS=2
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
FUZZ_SEED=${FUZZ_SEED:-20251}         # libFuzzer -seed
GTEST_SEED=${GTEST_SEED:-4711}        # GTEST_RANDOM_SEED of the shuffled runs (1 to 99999)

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

# The GoogleTest programs that ctest runs test by test in <build dir>.
gtest_programs() {
    (cd "$1" && ctest --show-only=json-v1) |
        grep -B1 -e '"--gtest_filter=' | sed -n 's/^ *"\(\/[^"]*\)",$/\1/p' | sort -u
}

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

    # ctest runs each test in a process of its own; whole programs in a
    # shuffled order show tests that depend on the ones before them.
    step "shuffled GoogleTest programs in $dir (GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$GTEST_SEED)"
    start=$SECONDS
    local programs program count=0
    programs=$(gtest_programs "$dir" || true)
    [ -n "$programs" ] || { echo "no GoogleTest program found in $dir"; exit 1; }
    for program in $programs; do
        if ! (cd "$(dirname "$program")" &&
            GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$GTEST_SEED "$program" --gtest_brief=1); then
            echo "FAILED: $program with GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$GTEST_SEED"
            exit 1
        fi
        count=$((count + 1))
    done
    echo "$count programs passed in shuffled order in $((SECONDS - start)) s"
}

run_suite build-test
run_suite build-asan -DQR_SANITIZE=ON -DQR_SANITIZE_OPTIMIZATION=-O1 -DQR_BUILD_BENCHMARKS=OFF

# qr_encode from several threads at once, under ThreadSanitizer (build-tsan/).
step "threads under ThreadSanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQR_TSAN=ON -DQR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan -j"$JOBS" --target full_range_threads_test
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/full_range/full_range_threads_test

step "fuzz EncodeData for ${FUZZ_SECONDS} s (-seed=$FUZZ_SEED)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQR_BUILD_FUZZ=ON -DQR_BUILD_TESTS=OFF -DQR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j"$JOBS" --target qr_fuzz_encode
# The corpus grows in a scratch copy; the log and any crashing input stay in
# build-fuzz/, where the exit trap does not reach.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp fuzz/corpus/* "$scratch/"
artifacts=$PWD/build-fuzz/artifacts
fuzz_log=$PWD/build-fuzz/fuzz.log
rm -rf "$artifacts"
mkdir -p "$artifacts"
if ! build-fuzz/fuzz/qr_fuzz_encode -seed="$FUZZ_SEED" -max_total_time="$FUZZ_SECONDS" -timeout=10 \
    -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$scratch" >"$fuzz_log" 2>&1; then
    tail -n 60 "$fuzz_log"
    echo "fuzzing FAILED (-seed=$FUZZ_SEED); full log: $fuzz_log"
    for input in "$artifacts"/*; do
        [ -f "$input" ] || continue
        echo "crashing input kept at $input ($(wc -c <"$input") bytes):"
        if command -v xxd >/dev/null; then xxd "$input"; else od -A x -t x1z -v "$input"; fi
        echo "repeat with: build-fuzz/fuzz/qr_fuzz_encode $input"
    done
    exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$fuzz_log" || true
runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$fuzz_log")
echo "fuzzing: ${runs:-?} executions in ${FUZZ_SECONDS} s (-seed=$FUZZ_SEED), no failure"

step "all tests passed"
