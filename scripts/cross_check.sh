#!/usr/bin/env bash
# Runs two builds of qr on the same corpus of texts and requires the same
# standard output, the same file.tmp (or none in both) and the same exit
# status for every text:
#
#   scripts/cross_check.sh REFERENCE CANDIDATE [RUNNER...]
#
# REFERENCE and CANDIDATE are qr programs; RUNNER, when given, is the command
# that runs the candidate (for example qemu-s390x-static). The corpus comes
# from scripts/cross_corpus.py (seeded, so the same every time), or from the
# file named by QR_CORPUS: one text per line, each byte written as \xHH.
# Each program runs in a scratch directory of its own, which keeps the
# file.tmp of the text before, so a refused text must leave it as it was in
# both; no other file may appear there.
#
# Prints each differing text in hex with what differed and exits with 1;
# prints "N texts identical" and what the reference made of them, and exits
# with 0, when all agree; exits with 2 on a usage or set-up error.
set -uo pipefail

usage() {
    echo "usage: $0 REFERENCE CANDIDATE [RUNNER...]" >&2
    exit 2
}
[ $# -ge 2 ] || usage

absolute() { # <program>
    if [ ! -x "$1" ] || [ -d "$1" ]; then
        echo "$0: not an executable program: $1" >&2
        exit 2
    fi
    (cd "$(dirname "$1")" && printf '%s/%s\n' "$PWD" "$(basename "$1")")
}
reference=$(absolute "$1") || exit 2
candidate=$(absolute "$2") || exit 2
shift 2
runner=("$@")
if [ ${#runner[@]} -gt 0 ] && ! command -v "${runner[0]}" >/dev/null; then
    echo "$0: runner not found: ${runner[0]}" >&2
    exit 2
fi

scratch=$(mktemp -d) || exit 2
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/reference" "$scratch/candidate"

corpus=${QR_CORPUS:-}
if [ -z "$corpus" ]; then
    corpus=$scratch/corpus.txt
    if ! python3 "$(dirname "$0")/cross_corpus.py" >"$corpus"; then
        echo "$0: cannot write the corpus" >&2
        exit 2
    fi
elif [ ! -r "$corpus" ]; then
    echo "$0: cannot read the corpus $corpus" >&2
    exit 2
fi

TIMEOUT_SECONDS=30
MAX_REPORTED=20

# run <side> <program> [runner...]: runs the program on $text in its scratch
# directory; sets $status.
run() {
    local side=$1 program=$2
    shift 2
    (cd "$scratch/$side" && exec timeout "$TIMEOUT_SECONDS" "$@" "$program" "$text" \
        >"$scratch/$side.stdout" 2>"$scratch/$side.stderr" </dev/null)
    status=$?
}

# stray <side>: sets $names to the files other than file.tmp in the side's
# scratch directory.
stray() {
    local file
    names=""
    for file in "$scratch/$1"/* "$scratch/$1"/.[!.]* "$scratch/$1"/..?*; do
        [ -e "$file" ] || [ -L "$file" ] || continue
        [ "${file##*/}" = file.tmp ] || names+=" ${file##*/}"
    done
}

declare -A made
total=0
differing=0
while IFS= read -r line || [ -n "$line" ]; do
    total=$((total + 1))
    printf -v text '%b' "$line"
    hex=${line//\\x/}

    run reference "$reference"
    reference_status=$status
    run candidate "$candidate" "${runner[@]}"
    candidate_status=$status

    problems=()
    for side in reference candidate; do
        status_var=${side}_status
        if [ "${!status_var}" -eq 124 ]; then
            problems+=("$side timed out after $TIMEOUT_SECONDS s")
        fi
    done
    if [ "$reference_status" -ne "$candidate_status" ]; then
        problems+=("exit status $reference_status (reference) vs $candidate_status (candidate)")
    fi
    if ! result=$(cmp "$scratch/reference.stdout" "$scratch/candidate.stdout" 2>&1); then
        problems+=("standard output: ${result//"$scratch/"/}")
    fi
    ref_file=$scratch/reference/file.tmp
    cand_file=$scratch/candidate/file.tmp
    if [ -e "$ref_file" ] && [ -e "$cand_file" ]; then
        if ! result=$(cmp "$ref_file" "$cand_file" 2>&1); then
            problems+=("file.tmp: ${result//"$scratch/"/}")
        fi
    elif [ -e "$ref_file" ]; then
        problems+=("file.tmp only from the reference")
    elif [ -e "$cand_file" ]; then
        problems+=("file.tmp only from the candidate")
    fi
    for side in reference candidate; do
        stray "$side"
        if [ -n "$names" ]; then
            problems+=("stray files from the $side:$names")
        fi
    done

    if [ ${#problems[@]} -gt 0 ]; then
        differing=$((differing + 1))
        if [ "$differing" -le "$MAX_REPORTED" ]; then
            first=""
            read -r first <"$scratch/reference.stdout"
            first=${first:-exit status $reference_status}
            echo "text $total differs (hex ${hex:-<empty>}; reference: $first):"
            printf '  %s\n' "${problems[@]}"
        fi
        # Start the next text from the same state on both sides.
        rm -rf "${scratch:?}/reference" "${scratch:?}/candidate"
        mkdir "$scratch/reference" "$scratch/candidate"
        continue
    fi

    if [ "$reference_status" -ne 0 ]; then
        made["exit status $reference_status"]=$((${made["exit status $reference_status"]:-0} + 1))
    else
        read -r first <"$scratch/reference.stdout"
        made[$first]=$((${made[$first]:-0} + 1))
    fi
done <"$corpus"

if [ "$total" -eq 0 ]; then
    echo "$0: the corpus $corpus holds no text" >&2
    exit 2
fi
if [ "$differing" -gt 0 ]; then
    [ "$differing" -le "$MAX_REPORTED" ] || echo "(only the first $MAX_REPORTED are shown)"
    echo "$differing of $total texts differ"
    exit 1
fi
summary=$(for key in "${!made[@]}"; do echo "$key: ${made[$key]}"; done | sort | paste -sd ';' -)
echo "$total texts identical (${summary//;/; })"
