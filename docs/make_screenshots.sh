#!/usr/bin/env bash
# Makes the README's screenshots from headless runs of the game:
#     bash docs/make_screenshots.sh [BUILD_DIR]
# BUILD_DIR is a configured and built build tree (default build/release).
# Each picture is a frame the stand-in PC scanned out, enlarged twice with
# square pixels.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/game-data/bumtor.spr "$build"/game-data/buback.pcx "$work"

shot() {  # shot NAME MS KEYS: the first frame at or after MS of machine time
  local name=$1 ms=$2 keys=$3
  rm -rf "$work/frames" "$work/hiscore.dat"
  printf '%b' "$keys" >"$work/keys.txt"
  (cd "$work" && "$OLDPWD/$build/bumtor" --headless --folder . --keys keys.txt \
      --frames frames --frame-at "$ms" >/dev/null)
  convert "$work"/frames/frame-*.png -scale 200% "docs/$name.png"
}

# The figure at the top of its bounce, over the playfield with its help sign.
shot opening 2050 '2500 tap Space\n3000 down Esc\n'
# Play with keypad 5 held: a struck target with its stars, the next strike
# raised, the numbers on the panel.
shot play 20830 '1000 tap Space\n3000 down KP5\n21000 down Esc\n'

# The end: the text screen with the score box, as the game leaves it (the
# text screen's own 640 x 400 dots).
rm -f "$work/hiscore.dat"
printf '%b' '1000 tap Space\n3000 down KP5\n21000 down Esc\n' >"$work/keys.txt"
(cd "$work" && "$OLDPWD/$build/bumtor" --headless --folder . --keys keys.txt \
    --end-frame "$OLDPWD/docs/end.png" >/dev/null)

movie() {  # movie NAME FROM-TO KEYS: every third refresh of a stretch, as an animated GIF
  local name=$1 range=$2 keys=$3
  rm -f "$work/hiscore.dat"
  printf '%b' "$keys" >"$work/keys.txt"
  (cd "$work" && "$OLDPWD/$build/bumtor" --headless --folder . --keys keys.txt \
      --gif "$OLDPWD/docs/$name.gif" --frame-every 3 --frame-at "$range" >/dev/null)
}

# The opening: the bounce, Space, the cheer and the hop off the field.
movie opening 500-6000 '2500 tap Space\n6500 down Esc\n'
# Three seconds of play with keypad 5 held.
movie play 20000-23000 '1000 tap Space\n3000 down KP5\n23500 down Esc\n'

# Two of the library's examples side by side: the eight orientations, and
# the critter zoomed (Up held) and turned (Left held).
example() {  # example NAME MS KEYS: its frame at MS, in $work/NAME.png
  local name=$1 ms=$2 keys=$3
  rm -rf "$work/frames"
  printf '%b' "$keys" >"$work/keys.txt"
  (cd "$work" && "$OLDPWD/$build/examples/$name" --headless --keys keys.txt \
      --frames frames --frame-at "$ms" >/dev/null)
  cp "$work"/frames/frame-*.png "$work/$name.png"
}
example orientations 300 '400 down Esc\n'
example zoom_rotate 1500 '100 down Up\n900 up Up\n900 down Left\n1500 up Left\n1600 down Esc\n'
convert "$work/orientations.png" "$work/zoom_rotate.png" +append -scale 200% docs/examples.png

# The web page in headless Chromium (docs/web.png) is taken in play by the
# web check, on the web preset's build:
#   bash tests/web/web_check.sh build/web docs/web.png

# The inspector beside the game in a window on a virtual X server (when one
# is at hand): play with keypad 5 held, shot after six seconds.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null; then
  printf '1500 tap Space\n3000 down KP5\n' >"$work/keys.txt"
  rm -f "$work/hiscore.dat"
  f=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$f" 2>/dev/null & x=$!
  n=0; while [ ! -s "$f" ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done
  (
    export DISPLAY=:$(cat "$f")
    cd "$work"
    "$OLDPWD/$build/bumtor" --keys keys.txt --scale 2 --inspect >/dev/null & game=$!
    win=$(timeout 10 xdotool search --sync --name '^bumtor' | head -n 1)
    xdotool windowmove --sync "$win" 0 0
    sleep 6
    import -window "$win" PNG24:"$OLDPWD/docs/machine_view.png"
    kill $game; wait $game 2>/dev/null || true
  )
  rm -f "$f"
  kill $x; wait $x 2>/dev/null || true
fi
