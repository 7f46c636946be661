#!/usr/bin/env bash
# CI's share of fuzzing: every target for a short while (about a minute in all).
set -euo pipefail
cd "$(dirname "$0")/../.."
exec scripts/fuzz.sh "${FUZZ_SECONDS_EACH:-10}"
