#!/usr/bin/env bash
# Builds the game (optimised) and starts it in a window. Extra arguments go to the game,
# e.g. scripts/play.sh --window 720x1280 --seed 7
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset release -DTOLVANIS_BUILD_TESTS=OFF -DTOLVANIS_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target tolvanis tolvanis_resources
exec build/release/bin/tolvanis "$@"
