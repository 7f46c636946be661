#!/usr/bin/env bash
# CI: builds the browser version's test page and drives it in headless Chromium (tests/web).
# The wasm libraries are cached per machine (scripts/web/libs.sh), so a later run skips them.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web.sh --test-page
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/browser_test.js build/web/page-test
