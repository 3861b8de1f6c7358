#!/usr/bin/env bash
# By hand, after a build (not in CI): the program's benchmark table, each row beside its baseline in the
# same run, in one session with window manager and compositor, in a network of its own (the calendar's
# holiday source then fails at once, as everything else that would reach out). Options: see
# tests/e2e/measure.mjs.
#   tests/e2e/measure.sh [--quick] [--counts 0,1000,10000] [--reminder-minutes 60] ...
#   PINDLE=../other/build/pindle tests/e2e/measure.sh ...   (another build of the program, same baselines)
set -euo pipefail
cd "$(dirname "$0")/../.."
exec tests/e2e/own-network.sh tests/e2e/run-session.sh --compositor -- \
  node tests/e2e/measure.mjs "${PINDLE:-build/pindle}" build/tests/e2e/mini_webview build/tests/e2e/click_to_map "$@"
