#!/usr/bin/env bash
# Builds the web page of the game and plays it in headless Chromium against
# the native headless game (scripts/web_check.py). The time per refresh in
# the page goes to build/web/frame-times.json; with an argument, a
# screenshot of the page in play goes to that file.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
args=(--build build/web --keys tests/web/game.keys --report build/web/frame-times.json)
[ $# -gt 0 ] && args+=(--screenshot "$1")
# Debian's python3, which has the websocket module, whatever python3 is first
# on the path.
timeout 300 /usr/bin/python3 scripts/web_check.py "${args[@]}"
