#!/usr/bin/env bash
# The shapes and collide examples as DOS programs in DOSBox under Xvfb,
# against the stand-in's headless run of each with the same keys, every
# refresh of it kept (tests/dos/draw_examples_match.py compares):
#   - SHAPES.COM shows the stand-in's first picture before any key, and
#     after Right and after Left the picture of a refresh of the stand-in's
#     where its disc has moved;
#   - COLLIDE.COM shows the critters below as at the stand-in's start, then,
#     stepped right by Right until the frame turns red where they touch, as
#     in refreshes of the stand-in's walk right; after Space (the next
#     orientation) and Left as in its walk back left; its turning critter
#     above is in some refresh of the stand-in's each time.
# Each ends by Esc with status 0.
#   draw_examples_check.sh DOS_BUILD_DIR SHAPES COLLIDE GAME_DATA_DIR
# (SHAPES and COLLIDE: the stand-in's builds of the examples.) Without the
# DOS programs it is skipped (status 77), or fails when BUM_CROSS_REQUIRED=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
# shellcheck source=tests/support/cross_run.sh
. "$here/../support/cross_run.sh"
dos=$(realpath -m "$1")
shapes=$(realpath "$2") collide=$(realpath "$3") data=$(realpath "$4")
for program in SHAPES COLLIDE; do
  [ -s "$dos/$program.COM" ] || cross_skip "no $program.COM in $dos (cmake --preset dos && cmake --build --preset dos)"
done
python3 "$scripts/dos_sizes.py" "$dos/SHAPES.COM.map" "$dos/COLLIDE.COM.map"
work=$(mktemp -d)
trap 'cross_stop; rm -rf "$work"' EXIT

# The stand-in's keys, and the refreshes they bound at 70 a second: shapes'
# disc waits at the start until refresh 21, goes right (2 pixels a refresh,
# to the edge) and then left; collide's critter waits until refresh 14,
# goes right a pixel a refresh, and turns the other critter at refresh 329
# before it walks back left.
shapes_keys='300 down Right\n2300 up Right\n2500 down Left\n5300 up Left\n5500 down Esc\n'
collide_keys='200 down Right\n4500 up Right\n4700 down Space\n4900 up Space\n5100 down Left\n9400 up Left\n9600 down Esc\n'
shapes_still=20 collide_still=13 collide_turned=330

echo "== the stand-in's runs"
standin() {  # standin NAME PROGRAM KEYS: every refresh, one raw RGB frame after another
  mkdir -p "$work/$1"
  printf %b "$3" >"$work/$1/keys.txt"
  cp "$data/bumtor.spr" "$work/$1/"
  (cd "$work/$1" && "$2" --headless --keys keys.txt --max-seconds 60 --frames frames >/dev/null)
  convert "$work/$1"/frames/frame-*.png -depth 8 rgb:"$work/$1.rgb"
  echo "$1: $(find "$work/$1/frames" -name 'frame-*.png' | wc -l) refreshes"
}
standin shapes "$shapes" "$shapes_keys"
standin collide "$collide" "$collide_keys"
refreshes() { echo $(( $(stat -c %s "$work/$1.rgb") / 192000 )); }

echo "== DOSBox under Xvfb"
run="$work/run"
mkdir -p "$run"
cp "$dos/SHAPES.COM" "$dos/COLLIDE.COM" "$data/bumtor.spr" "$run/"
cross_xvfb 800x600
DOSBOX_WINDOW=1 bash "$scripts/dosbox_run.sh" "$run" 120 max \
  'SHAPES.COM' 'if errorlevel 1 echo failed > SHAPES.ST' \
  'COLLIDE.COM' 'if errorlevel 1 echo failed > COLLIDE.ST' &
cross_pid=$!

# seen MODE NAME FIRST LAST: the screen as the stand-in's (draw_examples_match.py),
# taken up to five times, as a screen caught while DOSBox redraws may mix two.
seen() {
  local verdict shot
  for shot in 1 2 3 4 5; do
    timeout 10 import -window "$window" "$work/$2.png" || true
    convert "$work/$2.png" -sample '320x200!' -depth 8 rgb:"$work/$2.rgb"
    if verdict=$(python3 "$here/draw_examples_match.py" "$1" "$work/$1.rgb" "$work/$2.rgb" "$3" "$4"); then
      echo "$2: $verdict"
      return 0
    fi
    echo "$2, shot $shot: $verdict"
    sleep 0.3
  done
  cp "$work/$2.png" "${BUM_KEEP:-$work}/" 2>/dev/null || true
  echo "DOSBox does not show what the stand-in does ($2)"
  exit 1
}
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.3; }

window=$(cross_dosbox_window SHAPES)
cross_picture_up "Program: *SHAPES"
xdotool windowfocus "$window" 2>/dev/null || true
seen shapes still 1 "$shapes_still"
hold Right 0.5
seen shapes right $((shapes_still + 2)) "$(refreshes shapes)"
hold Left 0.3
seen shapes left $((shapes_still + 2)) "$(refreshes shapes)"
cross_esc 0.3

window=$(cross_dosbox_window COLLIDE)
cross_picture_up "Program: *COLLIDE"
xdotool windowfocus "$window" 2>/dev/null || true
seen collide start 1 "$collide_still"
# A step is some 17 pixels, and the critters touch over more than 40: the
# frame turns red after some 6 steps, more on a slow machine.
touched=""
for step in $(seq 30); do
  hold Right 0.25
  seen collide "right$step" $((collide_still + 2)) $((collide_turned - 1)) | tee "$work/verdict"
  if grep -q 'frame red' "$work/verdict"; then touched=$step; break; fi
done
[ -n "$touched" ] || { echo "COLLIDE.COM never showed the critters touching"; exit 1; }
hold space 0.2
seen collide turned "$collide_turned" "$(refreshes collide)"
hold Left 0.4
seen collide back "$collide_turned" "$(refreshes collide)"
cross_esc_until_ended 0.3 || { echo "DOSBox did not end"; exit 1; }
# DOS's shell makes the redirection's file whether or not the test holds.
for program in SHAPES COLLIDE; do
  ! grep -q failed "$run/$program.ST" 2>/dev/null || { echo "$program.COM ended with an error status"; exit 1; }
done
echo "DOSBox shows the stand-in's pictures of both examples; Esc ended each with status 0"
