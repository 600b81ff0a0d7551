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
# shellcheck source=tests/support/cross_run.sh
. "$here/../support/cross_run.sh"
dos=$(realpath -m "$1")
if [ ! -s "$dos/MOUSE.COM" ] || [ ! -s "$dos/JOYSTICK.COM" ] || [ ! -s "$dos/NOMOUSE.COM" ] ||
   [ ! -s "$dos/CURSOR.COM" ]; then
  cross_skip "no DOS build in $dos (cmake --preset dos && cmake --build --preset dos)"
fi
work=$(mktemp -d)
trap 'cross_stop; rm -rf "$work"' EXIT
run="$work/run"
mkdir -p "$run"
cp "$dos/MOUSE.COM" "$dos/JOYSTICK.COM" "$dos/NOMOUSE.COM" "$dos/CURSOR.COM" "$run/"
for map in "$dos/MOUSE.COM.map" "$dos/JOYSTICK.COM.map"; do
  [ -s "$map" ] && python3 "$scripts/dos_sizes.py" "$map"
done

cross_xvfb 800x600
DOSBOX_WINDOW=1 bash "$scripts/dosbox_run.sh" "$run" 90 max 'NOMOUSE.COM > NOMOUSE.OUT' 'CURSOR.COM > CURSOR.OUT' \
  'MOUSE.COM > MOUSE.OUT' \
  'JOYSTICK.COM > JOY.OUT' &
cross_pid=$!

window=$(cross_dosbox_window MOUSE)
# The example has reset the mouse once its picture is up.
cross_picture_up "Program: *MOUSE"
xdotool windowfocus "$window" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "DOSBox window: ${WIDTH}x${HEIGHT}"
cross_mouse_clicks
cross_esc 0.3
window=$(cross_dosbox_window JOYSTICK)
sleep 1
# An Esc that comes before the program has its keyboard handler in is lost
# to the BIOS: Esc again until DOSBox is done.
cross_esc_until_ended 0.3 || { echo "DOSBox did not end"; exit 1; }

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
