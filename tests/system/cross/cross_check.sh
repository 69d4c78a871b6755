#!/usr/bin/env bash
# Runs two builds of qr on the same corpus of texts and requires the same
# standard output, the same file.tmp (or none in both) and the same exit
# status for every text:
#
#   tests/system/cross/cross_check.sh REFERENCE CANDIDATE [RUNNER...]
#
# REFERENCE and CANDIDATE are qr programs; RUNNER, when given, is the command
# that runs the candidate (for example qemu-s390x-static). The corpus comes
# from cross_corpus.py beside it (seeded, so the same every time), or from the
# file named by QR_CORPUS: one text per line, each byte written as \xHH.
# Each program runs in a scratch directory of its own, which keeps the
# file.tmp of the text before, so a refused text must leave it as it was in
# both; no other file may appear there. QR_CHECK_JOBS (default 2) comparisons
# run side by side, each on every QR_CHECK_JOBS-th text.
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
MAX_HEX=160
JOBS=${QR_CHECK_JOBS:-2}
case $JOBS in
'' | *[!0-9]* | 0)
    echo "$0: QR_CHECK_JOBS must be a positive number" >&2
    exit 2
    ;;
esac

# run <side> <program> [runner...]: runs the program on $text in its scratch
# directory $work/<side>; sets $status.
run() {
    local side=$1 program=$2
    shift 2
    (cd "$work/$side" && exec timeout "$TIMEOUT_SECONDS" "$@" "$program" "$text" \
        >"$work/$side.stdout" 2>"$work/$side.stderr" </dev/null)
    status=$?
}

# stray <side>: sets $names to the files other than file.tmp in the side's
# scratch directory.
stray() {
    local file
    names=""
    for file in "$work/$1"/* "$work/$1"/.[!.]* "$work/$1"/..?*; do
        [ -e "$file" ] || [ -L "$file" ] || continue
        [ "${file##*/}" = file.tmp ] || names+=" ${file##*/}"
    done
}

# check_shard <shard>: compares the programs on texts shard + 1, shard + 1 +
# JOBS, ... of the corpus, in scratch directories of its own. Prints one line
# per text, fields separated by tabs: the text's number, then "same" and what
# the reference made of it, or "differs", a heading and each difference.
check_shard() {
    local shard=$1 index=0 line text hex first result side problems
    local reference_status candidate_status status names
    work=$scratch/shard$shard
    mkdir -p "$work/reference" "$work/candidate"
    while IFS= read -r line || [ -n "$line" ]; do
        index=$((index + 1))
        [ $(((index - 1) % JOBS)) -eq "$shard" ] || continue
        printf -v text '%b' "$line"

        run reference "$reference"
        reference_status=$status
        run candidate "$candidate" "${runner[@]}"
        candidate_status=$status

        problems=()
        [ "$reference_status" -ne 124 ] || problems+=("reference timed out after $TIMEOUT_SECONDS s")
        [ "$candidate_status" -ne 124 ] || problems+=("candidate timed out after $TIMEOUT_SECONDS s")
        if [ "$reference_status" -ne "$candidate_status" ]; then
            problems+=("exit status $reference_status (reference) vs $candidate_status (candidate)")
        fi
        if ! result=$(cmp "$work/reference.stdout" "$work/candidate.stdout" 2>&1); then
            problems+=("standard output: ${result//"$work/"/}")
        fi
        if [ -e "$work/reference/file.tmp" ] && [ -e "$work/candidate/file.tmp" ]; then
            if ! result=$(cmp "$work/reference/file.tmp" "$work/candidate/file.tmp" 2>&1); then
                problems+=("file.tmp: ${result//"$work/"/}")
            fi
        elif [ -e "$work/reference/file.tmp" ]; then
            problems+=("file.tmp only from the reference")
        elif [ -e "$work/candidate/file.tmp" ]; then
            problems+=("file.tmp only from the candidate")
        fi
        for side in reference candidate; do
            stray "$side"
            [ -z "$names" ] || problems+=("stray files from the $side:$names")
        done

        first=""
        read -r first <"$work/reference.stdout"
        first=${first:-exit status $reference_status}
        if [ ${#problems[@]} -eq 0 ]; then
            printf '%s\tsame\t%s\n' "$index" "$first"
            continue
        fi
        hex=${line//\\x/}
        if [ ${#hex} -gt "$MAX_HEX" ]; then
            hex="${hex:0:MAX_HEX}... ($((${#hex} / 2)) bytes)"
        fi
        printf '%s\tdiffers\ttext %s differs (hex %s; reference: %s):' \
            "$index" "$index" "${hex:-<empty>}" "$first"
        printf '\t%s' "${problems[@]}"
        printf '\n'
        # Start the next text from the same state on both sides.
        rm -rf "${work:?}/reference" "${work:?}/candidate"
        mkdir "$work/reference" "$work/candidate"
    done <"$corpus"
}

pids=()
for ((shard = 0; shard < JOBS; shard++)); do
    check_shard "$shard" >"$scratch/outcomes$shard" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    if ! wait "$pid"; then
        echo "$0: a comparison shard failed" >&2
        exit 2
    fi
done

sort -n "$scratch"/outcomes* >"$scratch/outcomes"
total=$(wc -l <"$scratch/outcomes")
if [ "$total" -eq 0 ]; then
    echo "$0: the corpus $corpus holds no text" >&2
    exit 2
fi
differing=0
while IFS=$'\t' read -r -a fields; do
    [ "${fields[1]}" = differs ] || continue
    differing=$((differing + 1))
    [ "$differing" -le "$MAX_REPORTED" ] || continue
    echo "${fields[2]}"
    printf '  %s\n' "${fields[@]:3}"
done <"$scratch/outcomes"
if [ "$differing" -gt 0 ]; then
    [ "$differing" -le "$MAX_REPORTED" ] || echo "(only the first $MAX_REPORTED are shown)"
    echo "$differing of $total texts differ"
    exit 1
fi
summary=$(cut -f3 "$scratch/outcomes" | sort | uniq -c |
    awk '{ n = $1; $1 = ""; printf "%s%s: %d", sep, substr($0, 2), n; sep = "; " }')
echo "$total texts identical ($summary)"
