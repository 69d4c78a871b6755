#!/usr/bin/env bash
# scripts/js_test.sh [QR_ENCODE]: the npm package (js/) as a fresh clone
# builds it: `npm ci` (esbuild, terser), `npm run build` (clang-14,
# wasm-ld-14, binaryen's wasm-opt, esbuild, terser), every test with node's test runner
# (js/test; the symbols and pictures compared with QR_ENCODE, the built
# qr-encode, read back with zxing-wasm from tests/oracles/zxing_wasm, the
# Shift JIS table against glibc's iconv, and the browser test in Debian's
# chromium), then `npm pack` into a temporary folder, whose tarball must hold
# the entries and both modules. Needs clang-14, lld-14, binaryen, nodejs,
# npm, librsvg2-bin, chromium.
# Exits non-zero when a step or a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build-test/qr-encode}")
[ -x "$program" ] || { echo "js_test.sh: no qr-encode at $program (build it first)"; exit 1; }
export QR_ENCODE=$program npm_config_update_notifier=false npm_config_fund=false

(cd js && npm ci --no-audit --loglevel=error && npm run --silent build)
(cd js && node --test test/)
pack=$(mktemp -d)
trap 'rm -rf "$pack"' EXIT
(cd js && npm pack --silent --pack-destination "$pack" >/dev/null)
tarball=$(ls "$pack"/*.tgz)
tar -tzf "$tarball" >"$pack/list"
for file in qr.wasm gs1.wasm browser.js node.js node.cjs; do
    grep -qx "package/dist/$file" "$pack/list" ||
        { echo "js_test.sh: $tarball holds no dist/$file"; exit 1; }
done
echo "js_test.sh: $(basename "$tarball") holds dist/ (the entries, qr.wasm, gs1.wasm)"
