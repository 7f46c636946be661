#!/usr/bin/env bash
# Runs clang-tidy (naming and the bug-finding checks of .clang-tidy) over the game's sources.
# Usage: scripts/tidy.sh [BUILD_DIR] [FILE...]   (default: build/dev and every file under src/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
shift || true
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure first"; exit 2; }
if [ $# -eq 0 ]; then
    mapfile -t files < <(git ls-files 'src/*.cpp')
else
    files=("$@")
fi
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet
