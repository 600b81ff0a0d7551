#!/usr/bin/env bash
# Plays the web page of the game in headless Chromium against the native
# headless game built beside it (web_check.py). The time per refresh in the
# page goes to frame-times.json in the web build; with a second argument, a
# screenshot of the page in play goes to that file.
#   web_check.sh [--part page|phones] WEB_BUILD_DIR [SCREENSHOT]
# --part runs one part of web_check.py alone: the games in the page, or the
# phones' games.
# Without a web build there it is skipped (status 77), or fails when
# BUM_CROSS_REQUIRED=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
part=()
if [ "${1:-}" = --part ]; then part=(--part "$2"); shift 2; fi
build=$(realpath -m "$1")
if [ ! -s "$build/site/bumtor.wasm" ] || [ ! -x "$build/native/bumtor" ]; then
  echo "skipped: no web build in $build (cmake --preset web && cmake --build --preset web)"
  [ "${BUM_CROSS_REQUIRED:-0}" = 1 ] && exit 1
  exit 77
fi
args=(--build "$build" --keys "$here/game.keys" --report "$build/frame-times.json" "${part[@]}")
[ $# -gt 1 ] && args+=(--screenshot "$(realpath -m "$2")")
# Debian's python3, which has the websocket module, whatever python3 is first
# on the path.
timeout 300 /usr/bin/python3 "$here/web_check.py" "${args[@]}"
