#!/usr/bin/env bash
# Runs clang-tidy (naming and the bug-finding checks of .clang-tidy) over the game's sources.
# Usage: scripts/tidy.sh [BUILD_DIR] [FILE...]
#   BUILD_DIR  a configured tree (default build/dev); nothing in it needs to be built
#   FILE...    what to check; default: every translation unit of the tree that holds code of
#              src/, which in a unity tree (asan, tsan, fuzz) are the batch files CMake writes,
#              so each header is read once per batch instead of once per source
# Fails, with each finding printed, on any naming or check violation.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
shift || true
db=$build/compile_commands.json
[ -f "$db" ] || { echo "no $db: configure first"; exit 2; }
if [ $# -eq 0 ]; then
    root=$PWD
    tree=$(cd "$build" && pwd)
    mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$db" |
        grep -E "^($root/src/|$tree/src/)" | sort -u)
else
    files=("$@")
fi
[ ${#files[@]} -gt 0 ] || { echo "no sources of src/ in $db"; exit 2; }
# The tree may be built by g++, whose warning options clang does not all know.
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet \
    --extra-arg=-Wno-unknown-warning-option
echo "tidy: ${#files[@]} translation units clean"
