# Sourced by the callgrind scripts: count <function> <program and arguments...>
# prints the instructions that callgrind collects inside <function> (and what
# it calls) while the program runs.
count() {
    local fn=$1
    shift
    valgrind --tool=callgrind --toggle-collect="$fn" --callgrind-out-file=/dev/null "$@" 2>&1 \
        >/dev/null | sed -n 's/.*Collected : *//p'
}
