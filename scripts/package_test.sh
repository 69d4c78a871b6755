#!/usr/bin/env bash
# Builds the Debian package, installs it into this machine with dpkg, runs
# qr-encode from the installed path, builds a C program against the installed
# header and library with pkg-config, and removes the package again, also when
# a check fails. Needs root. Usage: scripts/package_test.sh [BUILD_DIR]
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build-package}
package=qr-encode

if [ "$(id -u)" -ne 0 ]; then
    echo "package test skipped: dpkg -i needs root"
    exit 0
fi
if dpkg -s "$package" >/dev/null 2>&1; then
    echo "package $package is installed already; remove it first (dpkg -r $package)" >&2
    exit 1
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQR_BUILD_TESTS=OFF \
    -DQR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j2
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/*.deb)
echo "built $deb"
dpkg-deb --contents "$deb" | awk '{print $6}'

scratch=$(mktemp -d)
cleanup() {
    dpkg -r "$package" >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT

dpkg -i "$deb" >/dev/null
for path in /usr/bin/qr /usr/bin/qr-render /usr/bin/qr-encode /usr/include/qr_encode.h \
    /usr/share/man/man1/qr-encode.1 /usr/share/man/man1/qr-render.1 \
    /usr/share/man/man1/qr.1; do
    [ -e "$path" ] || { echo "not installed: $path" >&2; exit 1; }
done
ls /usr/lib/*/libqr_encode.a /usr/lib/*/pkgconfig/qr_encode.pc \
    /usr/lib/*/cmake/qr_encode/qr_encodeConfig.cmake >/dev/null 2>&1 ||
    ls /usr/lib/libqr_encode.a /usr/lib/pkgconfig/qr_encode.pc \
        /usr/lib/cmake/qr_encode/qr_encodeConfig.cmake >/dev/null

# The installed program, as a user runs it.
(cd "$scratch" && /usr/bin/qr-encode -o code.png "https://example.org" && /usr/bin/qr-encode \
    -t ascii -m 1 "こんにちは" >code.txt && /usr/bin/qr-encode --version)
[ "$(head -c 8 "$scratch/code.png" | od -An -c | tr -d ' ')" = '211PNG\r\n032\n' ]
[ "$(wc -l <"$scratch/code.txt")" -eq 23 ]

# A C program against the installed header and library.
gcc -std=c99 -Wall -Wextra -Wpedantic -Werror tests/package/consumer.c \
    $(pkg-config --cflags --libs qr_encode) -o "$scratch/consumer"
"$scratch/consumer"

dpkg -r "$package" >/dev/null
[ ! -e /usr/bin/qr-encode ] || { echo "dpkg -r left /usr/bin/qr-encode" >&2; exit 1; }
echo "package test passed"
