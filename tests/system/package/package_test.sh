#!/usr/bin/env bash
# Builds the Debian packages (qr-encode: the programs; libqr-encode-dev: the
# library's development files), installs them into this machine with dpkg,
# runs the programs from the installed paths, builds a C program against the
# installed header and library with pkg-config, and removes them again, also
# when a check fails. /usr/bin/qr is shared with Debian's python3-qrcode
# through update-alternatives: both packages are installed and removed in
# either order, and each time the other's qr and its manual page must be
# there. Needs root. Usage: tests/system/package/package_test.sh [BUILD_DIR]
set -euo pipefail

cd "$(dirname "$0")/../../.."
build=${1:-build-package}
packages=(qr-encode libqr-encode-dev)
other=python3-qrcode # its postinst: /usr/bin/qr -> /usr/bin/python3-qr, priority 200

if [ "$(id -u)" -ne 0 ]; then
    echo "package test skipped: dpkg -i needs root"
    exit 0
fi
for package in "${packages[@]}"; do
    if dpkg -s "$package" >/dev/null 2>&1; then
        echo "package $package is installed already; remove it first (dpkg -r $package)" >&2
        exit 1
    fi
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQR_BUILD_TESTS=OFF \
    -DQR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j2
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/qr-encode_*.deb "$build"/libqr-encode-dev_*.deb)
for deb in "${debs[@]}"; do
    echo "built $deb"
    dpkg-deb --contents "$deb" | awk '{print $6}'
done

scratch=$(mktemp -d)
# The other package as a file, to install and remove it at will; it is put
# back as it was found.
other_was_installed=false
if dpkg -s "$other" 2>/dev/null | grep -q '^Status: install ok installed'; then
    other_was_installed=true
else
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$other" >/dev/null
fi
other_deb=$(ls /var/cache/apt/archives/"$other"_*.deb 2>/dev/null | tail -n 1 || true)
if [ -z "$other_deb" ]; then
    (cd "$scratch" && apt-get download -qq "$other")
    other_deb=$(ls "$scratch/$other"_*.deb)
fi
cp "$other_deb" "$scratch/other.deb"
dpkg -r "$other" >/dev/null

cleanup() {
    dpkg -r "${packages[@]}" >/dev/null 2>&1 || true
    if "$other_was_installed"; then
        dpkg -i "$scratch/other.deb" >/dev/null 2>&1 || true
    else
        dpkg -r "$other" >/dev/null 2>&1 || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "package test: $*" >&2
    exit 1
}

# Whose /usr/bin/qr and manual page are in place: "ours", "theirs" or "none";
# each is also run or read.
qr_owner() {
    local command page
    command=$(readlink -f /usr/bin/qr 2>/dev/null || true)
    page=$(readlink -f "$(man -w qr 2>/dev/null || true)" 2>/dev/null || true)
    if [ "$command" = /usr/bin/qr.qr-encode ] &&
        [ "$page" = /usr/share/man/man1/qr.qr-encode.1.gz ] &&
        (cd "$scratch" && rm -f file.tmp && qr hello >/dev/null && [ -s file.tmp ]) &&
        [[ "$(zcat "$page")" == *'.TH QR 1 '* ]]; then
        echo ours
    elif [ "$command" = /usr/bin/python3-qr ] && [ "$page" = /usr/share/man/man1/python3-qr.1.gz ] &&
        [[ "$(qr --help 2>&1)" == "Usage: qr "* ]] && [ -s "$page" ]; then
        echo theirs
    elif [ ! -e /usr/bin/qr ] && [ ! -L /usr/bin/qr ] && [ ! -e /usr/share/man/man1/qr.1.gz ] &&
        [ ! -L /usr/share/man/man1/qr.1.gz ]; then
        echo none
    else
        echo "unexpected (/usr/bin/qr -> '$command', manual page '$page')"
    fi
}

expect_qr() { # <owner> <after what>
    local owner
    owner=$(qr_owner)
    [ "$owner" = "$1" ] || fail "after $2: /usr/bin/qr and its manual page are $owner, not $1"
    echo "after $2: qr is $1"
}

dpkg -i "${debs[@]}" >/dev/null
for path in /usr/bin/qr.qr-encode /usr/bin/qr-render /usr/bin/qr-encode /usr/include/qr_encode.h \
    /usr/share/man/man1/qr-encode.1.gz /usr/share/man/man1/qr-render.1.gz \
    /usr/share/man/man1/qr.qr-encode.1.gz /usr/share/doc/qr-encode/copyright \
    /usr/share/doc/libqr-encode-dev/copyright; do
    [ -e "$path" ] || fail "not installed: $path"
done
ls /usr/lib/*/libqr_encode.a /usr/lib/*/pkgconfig/qr_encode.pc \
    /usr/lib/*/cmake/qr_encode/qr_encodeConfig.cmake >/dev/null 2>&1 ||
    ls /usr/lib/libqr_encode.a /usr/lib/pkgconfig/qr_encode.pc \
        /usr/lib/cmake/qr_encode/qr_encodeConfig.cmake >/dev/null
expect_qr ours "dpkg -i of ours alone"

# The installed program, as a user runs it.
(cd "$scratch" && /usr/bin/qr-encode -o code.png "https://example.org" && /usr/bin/qr-encode \
    -t ascii -m 1 "こんにちは" >code.txt && /usr/bin/qr-encode --version && man -w qr-encode >/dev/null)
[ "$(head -c 8 "$scratch/code.png" | od -An -c | tr -d ' ')" = '211PNG\r\n032\n' ]
[ "$(wc -l <"$scratch/code.txt")" -eq 23 ]

# A C program against the installed header and library.
gcc -std=c99 -Wall -Wextra -Wpedantic -Werror tests/system/package/consumer.c \
    $(pkg-config --cflags --libs qr_encode) -o "$scratch/consumer"
"$scratch/consumer"

# Theirs after ours, removed first; then theirs first, ours removed first.
dpkg -i "$scratch/other.deb" >/dev/null
expect_qr theirs "dpkg -i $other after ours (their priority is higher)"
dpkg -r "$other" >/dev/null
expect_qr ours "dpkg -r $other"
dpkg -r "${packages[@]}" >/dev/null
expect_qr none "dpkg -r of ours alone"
[ ! -e /usr/bin/qr-encode ] || fail "dpkg -r left /usr/bin/qr-encode"
dpkg -i "$scratch/other.deb" >/dev/null
expect_qr theirs "dpkg -i $other alone"
dpkg -i "${debs[@]}" >/dev/null
expect_qr theirs "dpkg -i of ours after $other"
[ -x /usr/bin/qr.qr-encode ] || fail "/usr/bin/qr.qr-encode missing beside $other"
dpkg -r "${packages[@]}" >/dev/null
expect_qr theirs "dpkg -r of ours"
dpkg -r "$other" >/dev/null
expect_qr none "dpkg -r $other"
echo "package test passed"
