#!/bin/bash
# Runs the examples a newcomer reads, as written: the README's tour (its
# first "sh" block after "## A short tour") and the EXAMPLES of the manual
# pages, one line at a time in a scratch directory, and fails naming the first
# line that fails. The programs under test stand in for build/ (the tour) and
# for the installed programs (the manual pages). Where the source is a git
# checkout, its `git status` must be the same afterwards: no example writes
# into the checkout.
#   run_examples.sh SOURCE_DIR QR QR_RENDER QR_ENCODE
set -u
if [ $# -ne 4 ]; then
    echo "usage: run_examples.sh SOURCE_DIR QR QR_RENDER QR_ENCODE" >&2
    exit 2
fi
src=$(readlink -f "$1")
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT

status() { git -C "$src" status --porcelain --untracked-files=all 2>/dev/null; }
is_checkout=0
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    is_checkout=1
    before=$(status)
fi

# build/ of the tour, and a bin/ on the PATH for the manual pages, whose
# image viewer (display) is a stand-in that reads the picture.
mkdir -p "$scratch/tour/build" "$scratch/bin" "$scratch/man"
ln -s "$src/docs" "$scratch/tour/docs"
for program in "$(readlink -f "$2")" "$(readlink -f "$3")" "$(readlink -f "$4")"; do
    ln -s "$program" "$scratch/tour/build/$(basename "$program")"
    ln -s "$program" "$scratch/bin/$(basename "$program")"
done
printf '#!/bin/sh\ncat >/dev/null\n' >"$scratch/bin/display"
chmod +x "$scratch/bin/display"

# The inputs the manual pages' examples name.
printf 'https://example.org/item/%s\n' 1 2 3 >"$scratch/man/items.txt"
printf 'A-100,https://example.org/a\nB-200,https://example.org/b\n' >"$scratch/man/skus.csv"
seq 1 20 >"$scratch/man/big.txt"
seq 1 400 >"$scratch/man/manual.txt"
mkdir -p "$scratch/man/photos"
touch "$scratch/man/photos/a.jpg" "$scratch/man/photos/b.jpg"

failures=0
# run_lines <directory> <what>: runs each line of standard input there with
# no terminal, and reports the lines that fail.
run_lines() {
    local dir=$1 what=$2 line n=0
    while IFS= read -r line; do
        n=$((n + 1))
        case $line in '' | '#'*) continue ;; esac
        if [[ $line == man\ * ]] && ! command -v man >/dev/null; then
            echo "skipped (no man): $line"
            continue
        fi
        if ! (cd "$dir" && env -u TERM MANPAGER=cat PAGER=cat MANWIDTH=80 \
            PATH="$scratch/bin:$PATH" timeout 60 sh -c "$line" \
            </dev/null >"$scratch/out" 2>&1); then
            echo "FAILED ($what, line $n): $line"
            head -c 2000 "$scratch/out" | cat -v | head -n 20 | sed 's/^/    /'
            failures=$((failures + 1))
        fi
    done
}

tour=$(awk '/^## A short tour/ { tour = 1 } tour && /^```sh$/ { inside = 1; next }
            inside && /^```$/ { exit } inside { print }' "$src/README.md")
if [ -z "$tour" ]; then
    echo "FAILED: README.md has no sh block under \"## A short tour\""
    failures=$((failures + 1))
fi
run_lines "$scratch/tour" "README.md tour" <<<"$tour"
# The tour runs from the source directory: all it writes goes to build/, and
# qr's file.tmp, which .gitignore covers.
stray=$(cd "$scratch/tour" && find . -mindepth 1 -maxdepth 1 ! -name build ! -name docs ! -name file.tmp)
if [ -n "$stray" ]; then
    echo "FAILED: the tour writes outside build/ into the source directory:" $stray
    failures=$((failures + 1))
fi
[ -s "$scratch/tour/build/notes-02.png" ] || {
    echo "FAILED: the tour's --structured example wrote no build/notes-02.png"
    failures=$((failures + 1))
}

# The manual pages' EXAMPLES: the lines between .EX and .EE, with the roff
# escapes they use (\- and \[uXXXX]) turned back into characters.
for page in "$src"/docs/man/*.1; do
    examples=$(awk '/^\.SH EXAMPLES/ { ex = 1; next } ex && /^\.SH/ { exit }
                    ex && /^\.EX/ { inside = 1; next } ex && /^\.EE/ { inside = 0 }
                    inside { print }' "$page" |
        perl -CS -pe 's/\\\[u([0-9A-Fa-f]{4,5})\]/chr(hex($1))/ge; s/\\-/-/g; s/\\e/\\/g')
    run_lines "$scratch/man" "$(basename "$page") EXAMPLES" <<<"$examples"
done

if [ "$is_checkout" = 1 ] && [ "$(status)" != "$before" ]; then
    echo "FAILED: the examples changed the source tree; git status --porcelain now:"
    status | sed 's/^/    /'
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "every example ran"
[ "$failures" -eq 0 ]
