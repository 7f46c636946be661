#!/usr/bin/env bash
# Builds everything (warnings as errors) and runs every test with no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
export TOLVANIS_WERROR=ON
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
ctest --preset dev -j "$(nproc)"
# The service threads' tests again under ThreadSanitizer (a report fails them).
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc)"
ctest --preset tsan -j "$(nproc)"
scripts/ci/web.sh  # the browser version, in headless Chromium
