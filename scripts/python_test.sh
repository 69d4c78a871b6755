#!/usr/bin/env bash
# scripts/python_test.sh [QR_ENCODE]: the Python package (python/) as a user
# installs it, then its tests (python/tests, pytest), in two virtual
# environments under build-python/ (ignored by git):
#   1. build-python/.venv: the README's install line, pip install
#      --no-build-isolation ./python into a venv of Debian's /usr/bin/python3
#      with the system's packages, and every test; the symbols and files are
#      compared with QR_ENCODE, the built qr-encode (build-test/qr-encode);
#   2. build-python/.venv-asan: the same package built with AddressSanitizer
#      and UndefinedBehaviorSanitizer (QR_ENCODE_SANITIZE=1), libasan preloaded
#      into python3, and the tests of bad input and of the same symbol.
# Needs python3-dev python3-venv python3-wheel python3-setuptools
# python3-pytest python3-zxing-cpp python3-pil python3-numpy python3-distributed
# librsvg2-bin, and zxing-wasm set up in tests/oracles/zxing_wasm (npm ci) for
# the rMQR read back (skipped without it).
# Exits non-zero when an install or a test fails, or when pytest finds no test.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build-test/qr-encode}")
[ -x "$program" ] || { echo "python_test.sh: no qr-encode at $program (build it first)"; exit 1; }
export PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONDONTWRITEBYTECODE=1 QR_ENCODE_PROGRAM=$program

# pytest with the venv's python3; its exit status 5 (no test collected) is a failure too.
run_pytest() { # <venv> <pytest arguments...>
    local venv=$1 status=0
    shift
    "$venv/bin/python" -m pytest -p no:cacheprovider -q "$@" || status=$?
    if [ "$status" -eq 5 ]; then
        echo "python_test.sh: pytest found no test in $*"
        return 1
    fi
    return "$status"
}

mkdir -p build-python
rm -rf build-python/.venv build-python/.venv-asan
/usr/bin/python3 -m venv --system-site-packages build-python/.venv
# The build writes nothing into the source tree (everything under build-python/): the
# files in python/ that git does not track, ignored ones too, are the same afterwards.
# (Outside a git checkout there is nothing to compare with: an empty list.)
untracked() { git ls-files --others -- python 2>/dev/null | sort || true; }
before=$(untracked)
build-python/.venv/bin/pip install -q --no-build-isolation ./python
written=$(comm -13 <(echo "$before") <(untracked))
if [ -n "$written" ]; then
    echo "python_test.sh: the install wrote into the source tree:"
    echo "$written"
    exit 1
fi
run_pytest build-python/.venv python/tests

/usr/bin/python3 -m venv --system-site-packages build-python/.venv-asan
QR_ENCODE_SANITIZE=1 build-python/.venv-asan/bin/pip install -q --no-build-isolation ./python
# Python's own allocations are not the package's: no leak report, stop at the first error.
LD_PRELOAD=$(gcc -print-file-name=libasan.so) ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    run_pytest build-python/.venv-asan python/tests/test_bad_input.py python/tests/test_same_symbol.py \
        python/tests/test_threads.py
echo "python package: installed and tested, also under AddressSanitizer"
