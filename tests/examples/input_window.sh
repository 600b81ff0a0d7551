#!/usr/bin/env bash
# The mouse example in the stand-in's window under Xvfb: xdotool moves the
# pointer over the window to chosen pixels of the picture and clicks there
# (left at one, right at another); Esc ends the program and Esc again
# closes its end screen. What it printed must name each press and release
# at its pixel (mouse_log_check.py), as in DOSBox. The run is recorded
# (--record), and the recording replayed headless prints the same.
#   input_window.sh MOUSE_EXAMPLE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/cross_run.sh
. "$here/../support/cross_run.sh"
program=$(realpath "$1")
work=$(mktemp -d)
trap 'cross_stop; rm -rf "$work"' EXIT
cross_xvfb 1024x768
SDL_AUDIODRIVER=dummy "$program" --scale 2 --max-seconds 60 --record "$work/played.keys" \
  >"$work/mouse.out" 2>"$work/mouse.err" &
cross_pid=$!
window=$(cross_window '^mouse' 150)
[ -n "$window" ] || { echo "no window of the mouse example"; cat "$work/mouse.err"; exit 1; }
# The example has reset the mouse once its picture is up.
cross_picture_up '^mouse'
xdotool windowfocus "$window" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window: ${WIDTH}x${HEIGHT}"
# The picture fills a 4:3 window.
cross_mouse_clicks
# The first Esc ends the program, one after it closes the end screen; on a
# slow machine the end screen may come later than the second.
cross_esc_until_ended 0.2 || { echo "the mouse example did not end well"; cat "$work/mouse.err"; exit 1; }
echo "the window's mouse example printed:"; sed 's/^/  /' "$work/mouse.out"
python3 "$here/mouse_log_check.py" "$work/mouse.out" "the stand-in's window" 60,50 250,140
"$program" --headless --keys "$work/played.keys" --max-seconds 60 >"$work/replay.out" 2>"$work/replay.err" ||
  { echo "the replay failed"; cat "$work/replay.err"; exit 1; }
cmp -s "$work/mouse.out" "$work/replay.out" ||
  { echo "the recording replayed headless printed:"; cat "$work/replay.out"; exit 1; }
echo "the window's recording, replayed headless, prints the same"
