#!/usr/bin/env bash
# A new project in one command, from the installed kits: the three builds
# are installed into fresh prefixes, the native kit's bumvga-art makes a
# project with `new`, and each machine's preset builds it from its kit.
# The stand-in runs it headless for a frame; the DOS preset's own run
# target (its DOSBox configuration at 6,000 cycles) shows it in DOSBox
# under Xvfb, whose screen must be that frame; the web preset's page runs
# in headless Chromium, whose canvas must be that frame pixel for pixel.
# Esc ends it on every machine.
#   new_project_check.sh NATIVE_BUILD DOS_BUILD WEB_BUILD
# Without a DOS or web build it is skipped (status 77), or fails when
# BUM_CROSS_REQUIRED=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/cross_run.sh
source "$here/../support/cross_run.sh"
native=$(realpath -m "$1")
dos=$(realpath -m "$2")
web=$(realpath -m "$3")
if [ ! -s "$dos/bumvga-dos-toolchain.cmake" ] || [ ! -s "$web/host/web/libbumvga_host.a" ]; then
  cross_skip "no DOS build in $dos or no web build in $web"
fi
work=$(mktemp -d)
cleanup() {
  cross_stop
  rm -rf "$work"
}
trap cleanup EXIT

echo "== the kits, and a new project"
cmake --install "$native" --prefix "$work/kits/native" >/dev/null
cmake --install "$dos" --prefix "$work/kits/dos" >/dev/null
cmake --install "$web" --prefix "$work/kits/web" >/dev/null
"$work/kits/native/bin/bumvga-art" new "$work/hello" --dos-kit "$work/kits/dos" --web-kit "$work/kits/web"
for file in CMakeLists.txt CMakePresets.json main.cpp README.md data/hero.spr; do
  [ -s "$work/hello/$file" ] || { echo "the project has no $file"; exit 1; }
done
# A second project into a folder that is not empty is refused.
if "$work/kits/native/bin/bumvga-art" new "$work/hello" 2>"$work/again.log"; then
  echo "bumvga-art new wrote over a project"; exit 1
fi
grep -q 'is there and not empty' "$work/again.log" || { echo "new over a project: $(cat "$work/again.log")"; exit 1; }
cd "$work/hello"

echo "== the stand-in"
cmake --preset linux >/dev/null
cmake --build --preset linux >/dev/null
printf '2000 down Esc\n' >"$work/keys"
build/linux/hello --headless --keys "$work/keys" --max-seconds 5 --folder "$work/folder" \
                  --frames "$work/standin" --frame-at 1000
standin=$(ls "$work/standin"/frame-*.png)
# The text, the sprite and the backdrop all there: the bank's palette and
# its sprite were read from game-data/.
colours=$(convert "$standin" -unique-colors -format %w info:)
[ "$colours" -ge 6 ] || { echo "the stand-in's frame has $colours colours"; exit 1; }
echo "frame: $(basename "$standin"), $colours colours"

echo "== DOS, by the preset's run target"
cmake --preset dos >/dev/null
cmake --build --preset dos >/dev/null
cross_xvfb 800x600
SDL_AUDIODRIVER=dummy timeout 120 cmake --build --preset dos-run >"$work/dos-run.log" 2>&1 &
cross_pid=$!
window=$(cross_window 'Program: *HELLO' 150)
[ -n "$window" ] || { echo "no DOSBox window running HELLO.COM on $DISPLAY"; cat "$work/dos-run.log" "$work/xvfb.log"; exit 1; }
xdotool windowfocus "$window" 2>/dev/null || true
sleep 1
convert "$standin" -depth 8 rgb:"$work/standin.rgb"
matched=0
for shot in 1 2 3 4 5; do
  import -window "$window" "$work/shot.png"
  convert "$work/shot.png" -sample '320x200!' -depth 8 rgb:"$work/dos.rgb"
  if verdict=$(python3 "$here/same_frame.py" "$work/standin.rgb" "$work/dos.rgb"); then
    matched=1
    break
  fi
  echo "shot $shot: $verdict"
  sleep 0.5
done
[ "$matched" = 1 ] || { echo "DOSBox does not show the stand-in's frame"; exit 1; }
echo "DOSBox shows the stand-in's frame: $verdict"
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
wait "$cross_pid" || { echo "the DOS run did not end with Esc:"; tail -5 "$work/dos-run.log"; exit 1; }
cross_pid=""
echo "Esc ended it, and DOSBox with it"

echo "== the web"
env -u NODE_PATH cmake --preset web >/dev/null
env -u NODE_PATH cmake --build --preset web >/dev/null
timeout 120 /usr/bin/python3 "$here/new_project_web.py" --pages "$work/hello/build/web" --keys "$work/keys" \
    --frame-at 1000 --frame "$standin"
