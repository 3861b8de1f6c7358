#!/usr/bin/env bash
# By hand, after a build (not in CI): the program's benchmark table, each row beside its baseline in the
# same run, in one session with window manager and compositor. Options: see tests/e2e/measure.mjs.
#   tests/e2e/measure.sh [--quick] [--counts 0,1000,10000] [--reminder-minutes 60] ...
set -euo pipefail
cd "$(dirname "$0")/../.."
exec tests/e2e/run-session.sh --compositor -- \
  node tests/e2e/measure.mjs build/pindle build/tests/e2e/mini_webview build/tests/e2e/click_to_map "$@"
