#!/usr/bin/env bash
# The DOS release archive (scripts/dos_release.sh) as a player gets it:
# unpacked into an empty folder, it holds the game, its pictures, a README
# in DOS line ends and a DOSBox configuration at 6,000 cycles; DOSBox
# started there with that configuration alone (under Xvfb) runs the game:
# its opening on the screen, Space and Esc played, and the best score
# written beside it.
#   dos_archive_check.sh DOS_BUILD_DIR GAME_DATA_DIR
# Without a DOS build it is skipped (status 77), or fails when
# BUM_CROSS_REQUIRED=1.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/cross_run.sh
source "$here/../support/cross_run.sh"
dos=$(realpath -m "$1")
data=$(realpath -m "$2")
if [ ! -s "$dos/BUMTOR.COM" ]; then
  cross_skip "no DOS build in $dos"
fi
work=$(mktemp -d)
cleanup() {
  cross_stop
  rm -rf "$work"
}
trap cleanup EXIT

bash "$here/../../scripts/dos_release.sh" "$dos" "$data" "$work/BUMTOR.ZIP"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$work/BUMTOR.ZIP")
want="BUMTOR.COM README.TXT buback.pcx bumtor.spr dosbox.conf"
[ "$(cd "$work/unpacked" && ls | tr '\n' ' ' | sed 's/ $//')" = "$want" ] ||
  { echo "the archive holds: $(ls "$work/unpacked")"; exit 1; }
cmp "$dos/BUMTOR.COM" "$work/unpacked/BUMTOR.COM" || { echo "the archive's BUMTOR.COM is not the build's"; exit 1; }
# Every line of the README ends in CR LF.
lines=$(wc -l <"$work/unpacked/README.TXT")
[ "$lines" -gt 5 ] && [ "$(grep -c $'\r$' "$work/unpacked/README.TXT")" = "$lines" ] ||
  { echo "README.TXT is not in DOS line ends"; exit 1; }
grep -qx 'cycles=fixed 6000' "$work/unpacked/dosbox.conf" || { echo "dosbox.conf is not at 6,000 cycles"; exit 1; }
echo "unpacked: $want; README.TXT in CR LF, dosbox.conf at 6,000 cycles"

cross_xvfb 800x600
# Only the archive's folder and its configuration: HOME is an empty folder,
# so no DOSBox configuration of this machine's user is read.
mkdir "$work/home"
(cd "$work/unpacked" && HOME="$work/home" SDL_AUDIODRIVER=dummy exec dosbox -conf dosbox.conf \
   >"$work/dosbox.log" 2>&1) &
cross_pid=$!
window=$(cross_window 'Program: *BUMTOR' 150)
[ -n "$window" ] || { echo "no DOSBox window running BUMTOR.COM"; cat "$work/dosbox.log"; exit 1; }
xdotool windowfocus "$window" 2>/dev/null || true
sleep 2
import -window "$window" "$work/opening.png"
colours=$(convert "$work/opening.png" -unique-colors -format %w info:)
[ "$colours" -ge 16 ] || { echo "DOSBox shows $colours colours, not the game's opening"; exit 1; }
echo "DOSBox runs the game from the unpacked archive: the opening, $colours colours"
xdotool key space; sleep 1.5
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
score=""
for _ in $(seq 100); do
  score=$(find "$work/unpacked" -maxdepth 1 -iname hiscore.dat -size +0 | head -1)
  [ -n "$score" ] && break
  sleep 0.1
done
[ -n "$score" ] || { echo "the game wrote no HISCORE.DAT beside itself"; exit 1; }
echo "Space, Esc: the game ended and kept its best score in $(basename "$score")"
