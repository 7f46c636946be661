#!/usr/bin/env bash
# A short soak under ASan + UBSan: tolvanis-sim plays games on the real play screen with each
# player, saving and restoring every few moves and checking every turn. Needs the asan tree
# (scripts/ci/sanitizers.sh builds it).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build --preset asan --target tolvanis-sim -j "$(nproc)"
sim=build/asan/bin/tolvanis-sim
"$sim" --games "${SOAK_RANDOM_GAMES:-40}" --player random --save-every 3 --seed 11
"$sim" --games "${SOAK_GREEDY_GAMES:-15}" --player greedy --save-every 4 --seed 12
"$sim" --games "${SOAK_HINT_GAMES:-6}" --player hint --save-every 5 --seed 13
