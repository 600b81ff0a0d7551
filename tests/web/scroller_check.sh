#!/usr/bin/env bash
# The scrolling example's web page against the stand-in's run of the same
# example with the same keys (scroller_check.py).
#   scroller_check.sh WEB_BUILD_DIR STANDIN_SCROLLER
# Without the page in the web build it is skipped (status 77), or fails
# when BUM_CROSS_REQUIRED=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/cross_run.sh
. "$here/../support/cross_run.sh"
build=$(realpath -m "$1")
scroller=$(realpath -m "$2")
[ -s "$build/site/scroller/scroller.wasm" ] ||
  cross_skip "no scroller page in $build (cmake --preset web && cmake --build --preset web)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '1500 down Esc\n' > "$work/keys"
"$scroller" --headless --keys "$work/keys" --max-seconds 5 --frames "$work/frames" --frame-at 1000
timeout 240 /usr/bin/python3 "$here/scroller_check.py" --build "$build" --keys "$work/keys" --frame-at 1000 \
  --frame "$(ls "$work/frames"/frame-*.png)"
