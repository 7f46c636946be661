#!/usr/bin/env bash
# Builds everything (warnings as errors) and runs every test with no display needed: format and
# names first, then the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the standing gates (a soak of simulated games, the threaded parts under ThreadSanitizer, a
# short run of every fuzz target, the browser version).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
export TOLVANIS_WERROR=ON
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
# Each step says how long it took: the whole run must stay within CI's time on two cores.
step() {
    local start=$SECONDS
    "$@"
    echo "== $1: $((SECONDS - start)) s"
}
step scripts/check-format.sh  # every C++ file as clang-format makes it
step scripts/ci/tidy.sh  # names and bug checks of .clang-tidy over src/
step scripts/ci/sanitizers.sh
step scripts/ci/soak.sh
step scripts/ci/fuzz.sh
step scripts/ci/web.sh  # the browser version, in headless Chromium
