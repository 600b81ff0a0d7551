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
program=$(realpath "$1")
work=$(mktemp -d)
xvfb_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 9>"$work/xvfb.display"
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/xvfb.display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/xvfb.display")"
[ "$DISPLAY" != ":" ] || { echo "Xvfb did not start"; exit 1; }
SDL_AUDIODRIVER=dummy "$program" --scale 2 --max-seconds 60 --record "$work/played.keys" \
  >"$work/mouse.out" 2>"$work/mouse.err" &
program_pid=$!
window=""
for _ in $(seq 150); do
  window=$(xdotool search --name '^mouse' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window of the mouse example"; cat "$work/mouse.err"; exit 1; }
xdotool windowfocus "$window" 2>/dev/null || true
# The example has reset the mouse once its picture is up: a pixel of its
# background, not black.
for _ in $(seq 100); do
  pixel=$(import -window "$window" -crop 1x1+8+300 -depth 8 txt:- 2>/dev/null | tail -1 || true)
  case "$pixel" in *'#000000'*|'') sleep 0.1 ;; *) break ;; esac
done
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window: ${WIDTH}x${HEIGHT}"
# The picture fills a 4:3 window; the window point at the middle of pixel (x, y).
at() { echo "$(( ($1 * 2 + 1) * WIDTH / 640 )) $(( ($2 * 2 + 1) * HEIGHT / 400 ))"; }
move() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(at "$1" "$2")
  sleep 0.3
}
click() { xdotool mousedown "$1"; sleep 0.3; xdotool mouseup "$1"; sleep 0.3; }
press_esc() { xdotool keydown Escape; sleep 0.2; xdotool keyup Escape; }
move 40 30
move 60 50; click 1
move 250 140; click 3
move 300 20
sleep 0.5
# The first Esc ends the program, one after it closes the end screen; on a
# slow machine the end screen may come later than the second.
for _ in $(seq 30); do
  kill -0 "$program_pid" 2>/dev/null || break
  press_esc
  sleep 0.7
done
wait "$program_pid" || { echo "the mouse example did not end well"; cat "$work/mouse.err"; exit 1; }
program_pid=""
echo "the window's mouse example printed:"; sed 's/^/  /' "$work/mouse.out"
python3 "$here/mouse_log_check.py" "$work/mouse.out" "the stand-in's window" 60,50 250,140
"$program" --headless --keys "$work/played.keys" --max-seconds 60 >"$work/replay.out" 2>"$work/replay.err" ||
  { echo "the replay failed"; cat "$work/replay.err"; exit 1; }
cmp -s "$work/mouse.out" "$work/replay.out" ||
  { echo "the recording replayed headless printed:"; cat "$work/replay.out"; exit 1; }
echo "the window's recording, replayed headless, prints the same"
