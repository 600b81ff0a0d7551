#!/usr/bin/env bash
# The shapes' conformance program on every machine: DRAWCONF.COM's dump in
# DOSBox, and booted on Bochs and QEMU through the test boot image, must
# equal the stand-in program's byte for byte, and the program must fit its
# segment.
#   draw_check.sh DOS_BUILD_DIR STANDIN_DRAWCONF
# Without the DOS program it is skipped (status 77), or fails when
# BUM_CROSS_REQUIRED=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/cross_run.sh
. "$here/../support/cross_run.sh"
scripts=$(cd "$here/../../scripts" && pwd)
dos=$(realpath -m "$1")
standin=$(realpath -m "$2")
[ -s "$dos/DRAWCONF.COM" ] || cross_skip "no DRAWCONF.COM in $dos (cmake --preset dos && cmake --build --preset dos)"
python3 "$scripts/dos_sizes.py" "$dos/DRAWCONF.COM.map"
work=$dos/check/draw
rm -rf "$work"
mkdir -p "$work/standin" "$work/c"

echo "== shapes: stand-in"
(cd "$work/standin" && timeout 60 "$standin" --headless > out.txt)
grep -q 'DRAWCONF.DMP written' "$work/standin/out.txt"
reference=$work/standin/DRAWCONF.DMP

echo "== shapes: DOSBox"
cp "$dos/DRAWCONF.COM" "$work/c/"
bash "$scripts/dosbox_run.sh" "$work/c" 120 max 'DRAWCONF.COM > DRAWCONF.OUT' || { echo "DOSBox did not finish DRAWCONF.COM"; exit 1; }
tr -d '\r' < "$work/c/DRAWCONF.OUT"
cmp "$reference" "$work/c/DRAWCONF.DMP" || { echo "DOSBox's dump differs from the stand-in's"; exit 1; }

for machine in bochs qemu; do
  echo "== shapes: $machine"
  BUM_KVM=0 bash "$here/boot_run.sh" "$machine" "$work/$machine" 120 "$dos/DRAWCONF.COM" ||
    { echo "$machine: DRAWCONF.COM did not finish"; exit 1; }
  cat "$work/$machine/console.txt"
  [ "$(cat "$work/$machine/status")" = 0 ] || { echo "$machine: DRAWCONF.COM ended with status $(cat "$work/$machine/status")"; exit 1; }
  cmp "$reference" "$work/$machine/DRAWCONF.DMP" || { echo "$machine's dump differs from the stand-in's"; exit 1; }
done
echo "DOSBox, Bochs and QEMU draw the shapes as the stand-in does"
