#!/usr/bin/env bash
# The whole suite under the asan preset (ASan + UBSan, no recover; g++ with warnings as errors),
# then the parts that run threads under the tsan preset. No suppression file: a report fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)
export TOLVANIS_WERROR=${TOLVANIS_WERROR:-ON}
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"
