# Sourced by the comparison scripts: a baseline commit beside this tree, and
# both built for Release without tests.
#   build_both <script name> <commit> <jobs> <target...>
# checks the commit out with `git worktree add` under /tmp/qr-base-<commit>
# (kept for the next run), builds the targets there and in this tree's
# build-compare/, and sets base_dir. Exits with 2, naming the script, when a
# checkout or a build fails.
build_targets() { # source-dir build-dir jobs target...
    local source=$1 build=$2 jobs=$3
    shift 3
    cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQR_BUILD_TESTS=OFF \
        -DQR_BUILD_BENCHMARKS=OFF >/dev/null &&
        cmake --build "$build" -j"$jobs" --target "$@" >/dev/null
}

build_both() { # script commit jobs target...
    local script=$1 commit=$2 jobs=$3
    shift 3
    base_dir=/tmp/qr-base-$commit
    if [ ! -d "$base_dir" ]; then
        git -C "$root" worktree add --detach "$base_dir" "$commit" >/dev/null 2>&1 || {
            echo "$script: cannot check out $commit" >&2
            exit 2
        }
    fi
    build_targets "$base_dir" "$base_dir/build-compare" "$jobs" "$@" || {
        echo "$script: baseline build failed" >&2
        exit 2
    }
    build_targets "$root" "$root/build-compare" "$jobs" "$@" || {
        echo "$script: build of this tree failed" >&2
        exit 2
    }
}
