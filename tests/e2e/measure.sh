#!/usr/bin/env bash
# By hand, after a build: start-up time and memory (PSS) of build/pindle and of the minimal WebKitGTK
# program, in one session with window manager and compositor.  measure.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
exec tests/e2e/run-session.sh --compositor -- node tests/e2e/measure.mjs build/pindle build/tests/e2e/mini_webview "${1:-3}"
