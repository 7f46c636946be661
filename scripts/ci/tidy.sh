#!/usr/bin/env bash
# CI: the names and bug checks of .clang-tidy over every source of src/, read through the asan
# tree's unity batches (configuring is enough: the batches and generated headers exist then, and
# scripts/ci/sanitizers.sh builds the same tree next).
set -euo pipefail
cd "$(dirname "$0")/../.."
export TOLVANIS_WERROR=${TOLVANIS_WERROR:-ON}
cmake --preset asan >/dev/null
exec scripts/tidy.sh build/asan
