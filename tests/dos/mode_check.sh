#!/usr/bin/env bash
# The tweaked modes on DOS against the stand-in: MODES.COM's picture of
# every step (each mode scrolled to a table of positions and split at a
# table of rows) as QEMU's screendump, DOSBox's screenshot and Bochs's
# window show it must equal the stand-in's scan-out but for the quirks
# named in tests/dos/mode_compare.py; each mode's refresh rate counted in
# DOSBox must be within 1% of the stand-in's; and SCROLLER.COM must hold
# every refresh at 6,000 DOSBox cycles while it scrolls a pixel a frame.
# Usage: mode_check.sh DOS_BUILD_DIR STANDIN_MODES WORK_DIR [PART...]
# PART runs one part alone (tests/dos/dos_check.sh runs them side by side):
# standin, pictures, rates, scroller, bochs; without, all five in that
# order. pictures, rates and bochs compare against the standin part's
# output. Without Bochs its part is skipped (status 77), or fails when
# BUM_CROSS_REQUIRED=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/cross_run.sh
. "$here/../support/cross_run.sh"
scripts=$(cd "$here/../../scripts" && pwd)
dos=$(realpath -m "$1")
modes=$(realpath -m "$2")
work=$(realpath -m "$3")
parts=("${@:4}")
[ ${#parts[@]} -gt 0 ] || parts=(standin pictures rates scroller bochs)
mkdir -p "$work"

part_standin() {
rm -rf "$work/standin"
mkdir -p "$work/standin"
echo "== modes: stand-in"
(cd "$work/standin" && timeout 120 "$modes" --headless > out.txt)
grep '^mode ' "$work/standin/out.txt"
}

need_standin() {
  [ -s "$work/standin/out.txt" ] || { echo "no stand-in run in $work: run the standin part first"; exit 1; }
}

part_pictures() {
need_standin
rm -rf "$work/qemu" "$work/dosbox"
echo "== modes: QEMU's screendumps"
python3 "$here/mode_pictures.py" qemu "$dos" "$work/qemu"
python3 "$here/mode_compare.py" "$work/standin" "$work/qemu" qemu qemu-no-pel-panning

echo "== modes: DOSBox's screenshots"
python3 "$here/mode_pictures.py" dosbox "$dos" "$work/dosbox"
python3 "$here/mode_compare.py" "$work/standin" "$work/dosbox" dosbox dosbox-16-bit-capture
}

part_bochs() {
need_standin
command -v bochs > /dev/null ||
  cross_skip "no Bochs for the modes' pictures (apt-get install bochs bochs-sdl bochsbios vgabios)"
rm -rf "$work/bochs"
echo "== modes: Bochs's window"
python3 "$here/mode_pictures.py" bochs "$dos" "$work/bochs"
python3 "$here/mode_compare.py" "$work/standin" "$work/bochs" bochs bochs-no-line-compare bochs-no-pel-panning
}

part_rates() {
need_standin
rm -rf "$work/rates"
mkdir -p "$work/rates"
echo "== modes: refresh rates in DOSBox"
cp "$dos/MODES.COM" "$work/rates/"
bash "$scripts/dosbox_run.sh" "$work/rates" 120 max 'MODES.COM R > RATES.OUT' || { echo "MODES.COM R did not finish"; exit 1; }
tr -d '\r' < "$work/rates/RATES.OUT" > "$work/rates/rates.txt"
cat "$work/rates/rates.txt"
awk 'NR == FNR { if ($1 == "mode") want[$2] = $4; next }
     $1 == "mode" { seen++; d = ($4 - want[$2]) / $4; if (d < 0) d = -d
                    if (!($2 in want) || d >= 0.01) { print "mode " $2 ": " want[$2] " on the stand-in, " $4 " in DOSBox"; bad = 1 } }
     END { if (seen != 8) { print "DOSBox counted " seen " of 8 modes"; bad = 1 } exit bad }' \
  "$work/standin/out.txt" "$work/rates/rates.txt"
echo "every mode's rate within 1% of DOSBox's"
}

part_scroller() {
rm -rf "$work/scroller"
mkdir -p "$work/scroller"
echo "== scroller: DOSBox at 6,000 cycles"
cp "$dos/SCROLLER.COM" "$work/scroller/"
bash "$scripts/dosbox_run.sh" "$work/scroller" 60 6000 'SCROLLER.COM 600 > S.OUT' || { echo "SCROLLER.COM did not finish"; exit 1; }
line=$(tr -d '\r' < "$work/scroller/S.OUT")
echo "$line"
rate=$(printf '%s\n' "$line" | sed -n 's/.* rate \([0-9.]*\)$/\1/p')
# 600 frames at the mode's 59.71 a second, give or take the tick of the clock.
awk -v r="${rate:-0}" 'BEGIN { exit !(r >= 59.3) }' || { echo "the scroller held ${rate:-no} frames a second"; exit 1; }
echo "the scroller holds every refresh"
}

for part in "${parts[@]}"; do
  case $part in
    standin | pictures | rates | scroller | bochs) "part_$part" ;;
    *) echo "mode_check: no part $part"; exit 2 ;;
  esac
done
