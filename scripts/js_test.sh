#!/usr/bin/env bash
# scripts/js_test.sh [QR_ENCODE]: the npm package (js/) as a fresh clone
# builds it: the Shift JIS table checked against glibc's iconv
# (js/scripts/sjis_table.py --check), `npm run build` (clang-14 and
# wasm-ld-14), every test with node's test runner (js/test; the symbols and
# pictures compared with QR_ENCODE, the built qr-encode, read back with
# zxing-wasm from tests/oracles/zxing_wasm, and the browser test in Debian's
# chromium), then `npm pack` into a temporary folder, whose tarball must hold
# the module. Needs clang-14, lld-14, nodejs, npm, librsvg2-bin, chromium.
# Exits non-zero when a step or a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build-test/qr-encode}")
[ -x "$program" ] || { echo "js_test.sh: no qr-encode at $program (build it first)"; exit 1; }
export QR_ENCODE=$program npm_config_update_notifier=false npm_config_fund=false

/usr/bin/python3 js/scripts/sjis_table.py --check
(cd js && npm run --silent build)
(cd js && node --test test/)
pack=$(mktemp -d)
trap 'rm -rf "$pack"' EXIT
(cd js && npm pack --silent --pack-destination "$pack" >/dev/null)
tarball=$(ls "$pack"/*.tgz)
tar -tzf "$tarball" | grep -qx 'package/dist/qr.wasm' ||
    { echo "js_test.sh: $tarball holds no dist/qr.wasm"; exit 1; }
echo "js_test.sh: $(basename "$tarball") holds dist/qr.wasm"
