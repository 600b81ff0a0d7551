#!/usr/bin/env bash
# The mouse and joystick examples in DOSBox under Xvfb. xdotool moves the
# pointer over DOSBox's window to chosen pixels of the picture and clicks
# there (left at one, right at another); Esc ends MOUSE.COM, which must
# print each press and release at the pixel it was made at (within one, as
# the pointer's window pixels fall on the picture's: mouse_log_check.py).
# CURSOR.COM (tests/dos/cursor_check.cpp) must find the library's cursor
# drawn while shown and every page byte for byte as it was once hidden.
# NOMOUSE.COM (tests/dos/no_mouse.cpp) must find no driver while it has
# cleared the mouse's vector, each call reading 0. JOYSTICK.COM, with no
# joystick attached, must say so.
#   input_dosbox.sh DOS_BUILD_DIR
# Without a DOS build it is skipped (status 77), or fails when
# BUM_CROSS_REQUIRED=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../../scripts"
dos=$(realpath -m "$1")
if [ ! -s "$dos/MOUSE.COM" ] || [ ! -s "$dos/JOYSTICK.COM" ] || [ ! -s "$dos/NOMOUSE.COM" ] ||
   [ ! -s "$dos/CURSOR.COM" ]; then
  echo "skipped: no DOS build in $dos (cmake --preset dos && cmake --build --preset dos)"
  [ "${BUM_CROSS_REQUIRED:-0}" = 1 ] && exit 1
  exit 77
fi
work=$(mktemp -d)
xvfb_pid="" dosbox_pid=""
cleanup() {
  [ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
run="$work/run"
mkdir -p "$run"
cp "$dos/MOUSE.COM" "$dos/JOYSTICK.COM" "$dos/NOMOUSE.COM" "$dos/CURSOR.COM" "$run/"
for map in "$dos/MOUSE.COM.map" "$dos/JOYSTICK.COM.map"; do
  [ -s "$map" ] && python3 "$scripts/dos_sizes.py" "$map"
done

exec 9>"$work/xvfb.display"
Xvfb -displayfd 9 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/xvfb.display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/xvfb.display")"
[ "$DISPLAY" != ":" ] || { echo "Xvfb did not start"; exit 1; }
DOSBOX_WINDOW=1 bash "$scripts/dosbox_run.sh" "$run" 90 max 'NOMOUSE.COM > NOMOUSE.OUT' 'CURSOR.COM > CURSOR.OUT' \
  'MOUSE.COM > MOUSE.OUT' \
  'JOYSTICK.COM > JOY.OUT' &
dosbox_pid=$!

window_of() {  # the DOSBox window while it runs the program named
  local w=""
  for _ in $(seq 150); do
    w=$(xdotool search --name "Program: *$1" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || { echo "no DOSBox window running $1"; exit 1; }
  echo "$w"
}
press_esc() { xdotool keydown Escape; sleep 0.3; xdotool keyup Escape; }

window=$(window_of MOUSE)
xdotool windowfocus "$window" 2>/dev/null || true
# The example has reset the mouse once its picture is up: a pixel of its
# background, not black.
for _ in $(seq 100); do
  pixel=$(import -window "$window" -crop 1x1+8+300 -depth 8 txt:- 2>/dev/null | tail -1 || true)
  case "$pixel" in *'#000000'*|'') sleep 0.1 ;; *) break ;; esac
done
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "DOSBox window: ${WIDTH}x${HEIGHT}"
# The window point at the middle of picture pixel (x, y).
at() { echo "$(( ($1 * 2 + 1) * WIDTH / 640 )) $(( ($2 * 2 + 1) * HEIGHT / 400 ))"; }
move() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(at "$1" "$2")
  sleep 0.3
}
click() { xdotool mousedown "$1"; sleep 0.3; xdotool mouseup "$1"; sleep 0.3; }
move 40 30
move 60 50; click 1
move 250 140; click 3
move 300 20
sleep 0.5
press_esc
window=$(window_of JOYSTICK)
sleep 1
# An Esc that comes before the program has its keyboard handler in is lost
# to the BIOS: Esc again until DOSBox is done.
for _ in $(seq 30); do
  kill -0 "$dosbox_pid" 2>/dev/null || break
  press_esc
  sleep 0.7
done
wait "$dosbox_pid" || { echo "DOSBox did not end"; exit 1; }
dosbox_pid=""

tr -d '\r' <"$run/MOUSE.OUT" >"$work/mouse.out"
echo "MOUSE.COM printed:"; sed 's/^/  /' "$work/mouse.out"
python3 "$here/mouse_log_check.py" "$work/mouse.out" DOSBox 60,50 250,140
[ "$(tr -d '\r' <"$run/JOY.OUT")" = "no joystick" ] ||
  { echo "JOYSTICK.COM printed '$(cat "$run/JOY.OUT")', not 'no joystick'"; exit 1; }
echo "DOSBox: no joystick"
printf 'no driver: buttons 0 down 0 at 0,0 presses 0 motion 0,0 cursor 0\ndriver back: found\n' >"$work/nomouse.want"
tr -d '\r' <"$run/NOMOUSE.OUT" | cmp -s - "$work/nomouse.want" ||
  { echo "NOMOUSE.COM printed:"; cat "$run/NOMOUSE.OUT"; exit 1; }
echo "DOSBox: with no mouse driver, mouse_reset says 0 and every call reads 0"
cursor=$(tr -d '\r' <"$run/CURSOR.OUT")
echo "DOSBox: $cursor"
[ "$cursor" = "cursor: shown it changes the page; hidden, the four pages and the registers are as they were" ] ||
  exit 1
