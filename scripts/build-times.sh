#!/usr/bin/env bash
# Times the compile steps of CI (scripts/test.sh) from an empty build folder, one tree after the
# other: asan, tsan, fuzz, and the browser page (its wasm libraries come from the cache, as on a
# CI machine that ran before). Nothing is run, only built. Prints seconds per tree and the load.
#
#     scripts/build-times.sh                   # every core
#     taskset -c 0,1 scripts/build-times.sh    # as CI's two cores
#
# It deletes build/asan, build/tsan, build/fuzz, build/web and build/web-host first: use a clone.
set -euo pipefail
cd "$(dirname "$0")/.."
export TOLVANIS_WERROR=ON
jobs=$(nproc)
rm -rf build/asan build/tsan build/fuzz build/web build/web-host
timed() {
    local name=$1 start
    shift
    start=$(date +%s.%N)
    "$@" >"build/time-$name.log" 2>&1 || { echo "$name failed: build/time-$name.log"; exit 1; }
    printf '%-6s %7.1f s   (%s)\n' "$name" "$(echo "$(date +%s.%N) - $start" | bc)" \
        "$(cut -d' ' -f1-3 /proc/loadavg)"
}
build_tree() {
    cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"
}
mkdir -p build
echo "cores: $jobs, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
total=$(date +%s.%N)
timed asan build_tree asan
timed tsan build_tree tsan
timed fuzz build_tree fuzz
timed web env TOLVANIS_JOBS="$jobs" scripts/web.sh --test-page
printf '%-6s %7.1f s\n' total "$(echo "$(date +%s.%N) - $total" | bc)"
