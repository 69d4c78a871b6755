#!/usr/bin/env bash
# The project's test command, for a fresh Debian 12 machine (run as root so
# that the packages can be installed):
#   1. installs the compilers, libraries and tools that the tests need;
#   2. builds and runs the whole test suite (build-test/): each test alone
#      through ctest, then each GoogleTest program whole with its tests in a
#      shuffled order, from a fixed seed so that a failure can be repeated;
#   2b. installs the Python package (python/) as the README says into
#      build-python/.venv and runs its tests with pytest, then again built
#      with AddressSanitizer (scripts/python_test.sh);
#   2c. builds the npm package (js/: the engine compiled to WebAssembly by
#      clang-14) and runs its tests with node's test runner, in Node and in
#      headless Chromium, then packs it (scripts/js_test.sh);
#   3. builds and runs it again under AddressSanitizer and
#      UndefinedBehaviorSanitizer at -O1 (build-asan/);
#   4. builds the libFuzzer target with clang (build-fuzz/) and fuzzes
#      EncodeData and qr_encode for about a minute each from their seed
#      corpora, with a fixed seed; a crashing input is kept in build-fuzz/ and
#      printed in hex.
#   5. cross-builds qr for s390x (build-s390x/, run under qemu-user) and builds
#      it natively with QR_PORTABLE=ON, compiled for size (MinSizeRel), and no
#      optional package (build-portable/); both must match build-test/qr on a
#      seeded corpus, and the portable library's qr_encode the native one's.
#   6. builds the library and its firmware for a Cortex-M0 and a Cortex-M4
#      (build-m0/, build-m4/), runs the firmware under qemu-system-arm and
#      compares its symbols with the host's (tests/system/firmware/firmware_test.sh).
#   7. measures the footprint (workspace, stack, library text compiled for
#      size, the Cortex-M0 firmware's flash, callgrind's instructions per
#      encode) against tests/system/footprint/record.txt
#      (tests/system/footprint/footprint.sh).
# Each step's duration is printed as it ends, and all of them with the total at
# the end: about 15 minutes on a 2-core machine once the packages are in
# place. Exits non-zero on the first failure, naming the step (and the
# command) that failed, with the durations so far and the total.
set -euo pipefail

cd "$(dirname "$0")/.."
JOBS=2
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
FUZZ_SEED=${FUZZ_SEED:-20251}         # libFuzzer -seed
GTEST_SEED=${GTEST_SEED:-4711}        # GTEST_RANDOM_SEED of the shuffled runs (1 to 99999)

# Steps and their durations: each step ends where the next begins.
TEST_START=$SECONDS
STEP_NAME=""
STEP_START=$SECONDS
STEP_TIMES=()
format_seconds() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
end_step() {
    [ -n "$STEP_NAME" ] || return 0
    local took=$((SECONDS - STEP_START))
    STEP_TIMES+=("$(printf '%14s  %s' "$(format_seconds "$took")" "$STEP_NAME")")
    printf -- '--- %s: %s\n' "$STEP_NAME" "$(format_seconds "$took")"
    STEP_NAME=""
}
step() {
    end_step
    STEP_NAME="$*"
    STEP_START=$SECONDS
    printf '\n=== %s\n' "$*"
}
print_durations() {
    printf '\n=== durations\n'
    [ "${#STEP_TIMES[@]}" -eq 0 ] || printf '%s\n' "${STEP_TIMES[@]}"
    printf '%14s  %s\n' "$(format_seconds $((SECONDS - TEST_START)))" total
}

# On any failure, whether set -e stops the script or a check exits 1: the
# step that failed, the command (when set -e stopped it), the durations so far
# and the total, then the failure's status. Commands of subshells leave the
# record to the main shell, where the failure ends the script.
scratch=""
FAILED_COMMAND=""
set -o errtrace
trap '[ "$BASHPID" != "$$" ] || FAILED_COMMAND="line $LINENO: $BASH_COMMAND"' ERR
finish() {
    local status=$?
    [ -z "$scratch" ] || rm -rf "$scratch"
    [ "$status" -ne 0 ] || return 0
    local failed=${STEP_NAME:-before the first step}
    [ -z "$STEP_NAME" ] || STEP_NAME="$STEP_NAME (FAILED)"
    end_step
    print_durations
    printf '\n=== FAILED (exit status %d) in step: %s\n' "$status" "$failed"
    [ -z "$FAILED_COMMAND" ] || printf '    the command that failed: %s\n' "$FAILED_COMMAND"
    exit "$status"
}
trap finish EXIT

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    step "installing build and test dependencies with apt-get (a few minutes on a fresh machine, quiet until done)"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends \
        cmake make g++ clang libclang-rt-dev pkg-config \
        libgtest-dev libbenchmark-dev libzbar-dev libzxing-dev libqrencode-dev \
        libpng-dev libarchive-dev libfreetype-dev fonts-dejavu-core librsvg2-bin \
        man-db groff-base dpkg-dev >/dev/null
    # zint: Micro QR and rMQR symbols compared module for module
    apt-get install -y -qq --no-install-recommends zint >/dev/null
    # faults injected into system calls (strace --inject), load beside the tests
    apt-get install -y -qq --no-install-recommends strace stress-ng >/dev/null
    # the package test: another package that manages /usr/bin/qr by update-alternatives
    apt-get install -y -qq --no-install-recommends python3-qrcode >/dev/null
    # qr-encode --batch: its progress bar on a terminal, a job split with GNU parallel
    apt-get install -y -qq --no-install-recommends tmux parallel >/dev/null
    # the output tests: a kill or a fault at one exact system call (skipped without it)
    apt-get install -y -qq --no-install-recommends strace >/dev/null
    # pdf and eps rendered (Ghostscript, Poppler) and the pdf's structure checked
    apt-get install -y -qq --no-install-recommends ghostscript poppler-utils qpdf >/dev/null
    # the s390x cross build, its emulator and the corpus generator
    apt-get install -y -qq --no-install-recommends \
        g++-s390x-linux-gnu qemu-user-static python3 >/dev/null
    # the footprint check: callgrind's instructions per encode
    apt-get install -y -qq --no-install-recommends valgrind >/dev/null
    # the Cortex-M firmware: bare-metal toolchain, C and C++ headers, emulator
    apt-get install -y -qq --no-install-recommends \
        gcc-arm-none-eabi libnewlib-arm-none-eabi libstdc++-arm-none-eabi-dev \
        qemu-system-arm >/dev/null
    # the Python package: its build (setuptools, wheel, venv, headers), its tests (Dask
    # for the cluster test) and the peers of its benchmark (segno; python3-qrcode above)
    apt-get install -y -qq --no-install-recommends \
        python3-dev python3-venv python3-wheel python3-setuptools python3-pytest \
        python3-zxing-cpp python3-pil python3-numpy python3-distributed python3-segno >/dev/null
    # the npm package (js/): wasm32 by clang and lld, shrunk by binaryen's
    # wasm-opt, its browser test in chromium
    apt-get install -y -qq --no-install-recommends clang-14 lld-14 binaryen chromium >/dev/null
    # zxing-wasm, the decoder oracle of every QR family member (tests skip without it)
    if command -v npm >/dev/null; then (cd tests/oracles/zxing_wasm && npm ci --no-audit --no-fund --loglevel=error); fi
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
step "Python package: pip install ./python, pytest, again under AddressSanitizer"
bash scripts/python_test.sh build-test/qr-encode
step "JavaScript package: npm run build, node --test (Node and Chromium), npm pack (js/)"
bash scripts/js_test.sh build-test/qr-encode
run_suite build-asan -DQR_SANITIZE=ON -DQR_SANITIZE_OPTIMIZATION=-O1 -DQR_BUILD_BENCHMARKS=OFF

step "Debian packages: build, install, use, remove, in either order with python3-qrcode"
bash tests/system/package/package_test.sh build-package

# qr_encode from several threads at once, under ThreadSanitizer (build-tsan/).
step "threads under ThreadSanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQR_TSAN=ON -DQR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan -j"$JOBS" --target full_range_threads_test
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/api/full_range_threads_test

step "build the libFuzzer targets with clang (build-fuzz/)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQR_BUILD_FUZZ=ON -DQR_BUILD_TESTS=OFF -DQR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j"$JOBS" --target qr_fuzz_encode qr_fuzz_full
# The corpus grows in a scratch copy; the log and any crashing input stay in
# build-fuzz/, where the exit trap does not reach.
scratch=$(mktemp -d) # removed by finish, the exit trap

fuzz() { # <target> <seed corpus dir> <what it drives>
    local target=$1 corpus=$2
    step "fuzz $3 for ${FUZZ_SECONDS} s (-seed=$FUZZ_SEED)"
    mkdir -p "$scratch/$target"
    cp "$corpus"/* "$scratch/$target/"
    local artifacts=$PWD/build-fuzz/artifacts-$target
    local fuzz_log=$PWD/build-fuzz/$target.log
    rm -rf "$artifacts"
    mkdir -p "$artifacts"
    if ! "build-fuzz/fuzz/$target" -seed="$FUZZ_SEED" -max_total_time="$FUZZ_SECONDS" -timeout=10 \
        -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$scratch/$target" >"$fuzz_log" 2>&1; then
        tail -n 60 "$fuzz_log"
        echo "fuzzing FAILED (-seed=$FUZZ_SEED); full log: $fuzz_log"
        for input in "$artifacts"/*; do
            [ -f "$input" ] || continue
            echo "crashing input kept at $input ($(wc -c <"$input") bytes):"
            if command -v xxd >/dev/null; then xxd "$input"; else od -A x -t x1z -v "$input"; fi
            echo "repeat with: build-fuzz/fuzz/$target $input"
        done
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$fuzz_log" || true
    local runs
    runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$fuzz_log")
    echo "fuzzing: ${runs:-?} executions in ${FUZZ_SECONDS} s (-seed=$FUZZ_SEED), no failure"
}

fuzz qr_fuzz_encode fuzz/corpus EncodeData
fuzz qr_fuzz_full fuzz/corpus_full qr_encode

step "s390x and portable builds against the native build"
start=$SECONDS
# Big-endian and without any compiler extension: qr for s390x, statically
# linked and run under qemu-user, then qr built with QR_PORTABLE=ON. The
# portable build is configured as on a machine with only a compiler, CMake
# and no optional package, which must skip qr-render, the tests and the
# benchmark program with one message each and still build the rest.
cmake -S . -B build-s390x --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-s390x.cmake \
    -DQR_BUILD_TESTS=OFF -DQR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-s390x -j"$JOBS" --target qr
mkdir -p build-portable
cmake -S . -B build-portable -DQR_PORTABLE=ON -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >/dev/null 2>build-portable/configure.log || { cat build-portable/configure.log; exit 1; }
cat build-portable/configure.log
for part in "qr-render and qr-encode" tests "benchmark program"; do
    if ! grep -q "^qr: $part skipped: not found: " build-portable/configure.log; then
        echo "configuring without the optional packages did not skip $part"
        exit 1
    fi
done
cmake --build build-portable -j"$JOBS"
compared=0
tests/system/cross/cross_check.sh build-test/qr build-s390x/qr qemu-s390x-static || compared=1
tests/system/cross/cross_check.sh build-test/qr build-portable/qr || compared=1
# qr_encode of the portable build, compiled for size (MinSizeRel leaves out
# the loops that only save time), against the native Release build on the
# seeded corpora of texts and options of scripts/qr_encode_corpus.c: QR Code
# alone, then every family with FNC1 and structured append.
for dir in build-test build-portable; do
    cc -std=c99 -O2 -Iinclude -c scripts/qr_encode_corpus.c -o "$dir/qr_encode_corpus.o"
    c++ "$dir/qr_encode_corpus.o" "$dir/src/libqr_encode.a" -o "$dir/qr_encode_corpus"
    { "$dir/qr_encode_corpus" 12000 15 && "$dir/qr_encode_corpus" 12000 16 families; } \
        >"$dir/qr_encode_corpus.txt"
done
if cmp -s build-test/qr_encode_corpus.txt build-portable/qr_encode_corpus.txt; then
    echo "qr_encode compiled for size: 24000 cases identical (12000 of them in every family)"
else
    echo "qr_encode compiled for size differs from the native build:"
    diff build-test/qr_encode_corpus.txt build-portable/qr_encode_corpus.txt | head -20
    compared=1
fi
echo "s390x and portable comparisons: $((SECONDS - start)) s"
if [ "$compared" -ne 0 ]; then
    echo "the s390x or the portable build differs from the native build"
    exit 1
fi

# The library on Cortex-M0 (microbit) and Cortex-M4 (mps2-an386) boards under
# qemu-system-arm: the firmware's symbols against the host's, the link check
# of a QR-only program and the figures (build-m0/, build-m4/).
step "firmware on Cortex-M boards"
bash tests/system/firmware/firmware_test.sh

# The figures of the footprint against their record: build-test's library
# (Release) and build-m0's firmware, and the library compiled for size
# (build-footprint/, build-footprint-qr/).
step "footprint against tests/system/footprint/record.txt"
JOBS=$JOBS bash tests/system/footprint/footprint.sh

end_step
print_durations
printf '\n=== all tests passed\n'
