# Sourced by the callgrind scripts (and tests/system/footprint/footprint.sh):
# count <function> <program and arguments...> prints the instructions that
# callgrind collects inside <function> (and what it calls) while the program
# runs.
count() {
    local fn=$1
    shift
    valgrind --tool=callgrind --toggle-collect="$fn" --callgrind-out-file=/dev/null "$@" 2>&1 \
        >/dev/null | sed -n 's/.*Collected : *//p'
}

# build_compare_probe <tree> <libqr_encode.a> <output>: this tree's probe
# (bench/callgrind_compare.cpp) against the library of a tree, with its
# header, and libqrencode (the peer).
build_compare_probe() {
    c++ -std=c++17 -O2 -I"$1/include" "$(dirname "${BASH_SOURCE[0]}")/../bench/callgrind_compare.cpp" \
        "$2" $(pkg-config --cflags --libs libqrencode) -o "$3"
}

# per_encode <probe> ours|peer byte|numeric M|H <version>: instructions per
# encode of the longest text of the kind that the version holds at the level,
# the mean of 20, less the probe's own search for the text (ours).
per_encode() {
    local n=20 fn=qr_encode search=0 total
    if [ "$2" = peer ]; then
        fn=QRcode_encodeData
        [ "$3" = numeric ] && fn=QRcode_encodeString
    fi
    [ "$2" = ours ] && search=$(count "$fn" "$1" "$2" "$3" "$4" "$5" 0)
    total=$(count "$fn" "$1" "$2" "$3" "$4" "$5" "$n")
    echo $(((total - search) / n))
}
