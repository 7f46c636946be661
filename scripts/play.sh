#!/usr/bin/env bash
# Builds the game (optimised) and starts it in a window. Extra arguments go to the game,
# e.g. scripts/play.sh --window 720x1280 --seed 7
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset play >/dev/null
cmake --build --preset play -j "$(nproc)"
exec build/play/bin/tolvanis "$@"
