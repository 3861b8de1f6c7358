#!/usr/bin/env bash
# By hand, after a build: tab click to painted calendar with 1,000 tasks.  measure-calendar.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
exec tests/e2e/own-network.sh tests/e2e/run-session.sh --wm -- \
  node tests/e2e/measure-calendar.mjs build/tests/e2e/pindle_local_holidays "${1:-5}"
