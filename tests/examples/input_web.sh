#!/usr/bin/env bash
# The mouse and joystick examples' pages in headless Chromium (input_web.py).
#   input_web.sh WEB_BUILD_DIR
# Without a web build there it is skipped (status 77), or fails when
# BUM_CROSS_REQUIRED=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/cross_run.sh
. "$here/../support/cross_run.sh"
build=$(realpath -m "$1")
if [ ! -s "$build/examples/mouse/mouse.wasm" ] || [ ! -s "$build/examples/joystick/joystick.wasm" ]; then
  cross_skip "no web build of the examples in $build (cmake --preset web && cmake --build --preset web)"
fi
# Debian's python3, which has the websocket module, whatever python3 is first
# on the path.
timeout 120 /usr/bin/python3 "$here/input_web.py" --build "$build"
