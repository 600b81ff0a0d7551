#!/usr/bin/env bash
# CONFORM.COM booted on Bochs and QEMU through the test boot image, and
# FRAMES.COM on Bochs: each dump must be the reference's (DOSBox's), but for
# the emulator's own differences named here, and no segment limit may be
# left raised. Bochs checks real-mode segment limits as a 386 does, and so
# does QEMU under KVM (where /dev/kvm can be opened).
# Usage: emulator_check.sh REFERENCE_DUMP [DOS_BUILD_DIR [GAME_DATA_DIR]]
# Needs the dos preset's build and the release build's game data.
set -euo pipefail
cd "$(dirname "$0")/../.."
reference=$(realpath "$1")
dos=$(realpath -m "${2:-build/dos}")
data=$(realpath -m "${3:-build/release/game-data}")
work=$dos/check/emulators
rm -rf "$work"
files=("$dos/CONFORM.COM" "$data/bumtor.spr" "$data/buback.pcx")
# state_kept DIR NAME: the program left port 61h and the interrupt masks as
# it found them (tests/dos/boot/dos.cpp reads them before and after it).
# Bochs's BIOS leaves the timer's gate (port 61h bit 0) set, so there a
# program that clears it is caught.
state_kept() {
  local before after
  read -r before after < "$1/state"
  [ "$before" = "$after" ] || { echo "$2: port 61h and interrupt masks $before before, $after after"; exit 1; }
  case $2 in bochs*) [ $((0x$before >> 16 & 1)) = 1 ] || { echo "$2: the BIOS left the timer's gate clear"; exit 1; } ;; esac
}
run() {  # NAME MACHINE LIMITS(checked: the CPU enforces them) QUIRK...
  local name=$1 machine=$2 limits=$3
  shift 3
  echo "== conformance: $name"
  bash tests/dos/boot_run.sh "$machine" "$work/$name" 120 "${files[@]}" || { echo "$name: CONFORM.COM did not finish"; exit 1; }
  cat "$work/$name/console.txt"
  [ "$(cat "$work/$name/status")" = 0 ] || { echo "$name: CONFORM.COM ended with status $(cat "$work/$name/status")"; exit 1; }
  # The program runs in plain real mode: no segment limit raised. Where the
  # CPU checks no limits (QEMU's TCG) the harness cannot tell.
  [ "$limits" != checked ] || [ "$(cat "$work/$name/limits")" = 00 ] || { echo "$name: CONFORM.COM left segment limits raised (mask $(cat "$work/$name/limits"))"; exit 1; }
  state_kept "$work/$name" "$name"
  python3 tests/dos/dump_quirks.py "$reference" "$work/$name/CONFORM.DMP" "$@"
}
run bochs bochs checked
run bochs-cirrus bochs-cirrus checked bochs-cirrus-plane-tail
BUM_KVM=0 run qemu qemu unchecked qemu-std-dac-mask
BUM_KVM=0 run qemu-cirrus qemu-cirrus unchecked
if [ -r /dev/kvm ] && [ -w /dev/kvm ]; then
  run qemu-kvm qemu checked qemu-std-dac-mask
fi

# The game's own frame loop, where the limits hold.
echo "== frames: bochs"
frames=$work/frames-bochs
bash tests/dos/boot_run.sh bochs "$frames" 120 "$dos/FRAMES.COM" "$data/bumtor.spr" "$data/buback.pcx" ||
  { echo "FRAMES.COM did not finish on Bochs"; exit 1; }
cat "$frames/console.txt"
grep -q '^frames 2100 ' "$frames/console.txt" || { echo "FRAMES.COM did not play its frames on Bochs"; exit 1; }
[ "$(cat "$frames/status")" = 0 ] && [ "$(cat "$frames/limits")" = 00 ] ||
  { echo "FRAMES.COM ended with status $(cat "$frames/status"), limits $(cat "$frames/limits")"; exit 1; }
state_kept "$frames" bochs-frames

# The stated memory needs on Bochs, the boot image's DOS ending its memory
# where the program finds just so much far memory (BUM_BOOT_FREE_KIB): each
# program names its need when it finds none, refuses 1 KiB short of it, and
# is right with it. KEPTCHK.COM once went on at 64 KiB, wrote through a
# failed allocation's null pointer over the interrupt vectors and hung.
echo "== memory needs: bochs"
boot_with() {  # KIB NAME PROGRAM [FILE...]: the run's console, one line
  local kib=$1 name=$2
  shift 2
  BUM_BOOT_FREE_KIB=$kib bash tests/dos/boot_run.sh bochs "$work/$name" 120 "$@" > /dev/null ||
    { echo "$name: the run did not finish"; exit 1; }
  tr '\n' ' ' < "$work/$name/console.txt" | sed 's/ *$//'
}
for program in KEPTCHK CONFORM; do
  run_files=("$dos/$program.COM" "$data/bumtor.spr" "$data/buback.pcx")
  line=$(boot_with 0 "$program-none" "${run_files[@]}")
  need=$(sed -n 's/^Not enough memory: needs \([0-9]*\) KiB, 0 KiB free$/\1/p' <<< "$line")
  [ -n "$need" ] && [ "$(cat "$work/$program-none/status")" = 1 ] || { echo "$program.COM with no memory: \"$line\""; exit 1; }
  line=$(boot_with $((need - 1)) "$program-short" "${run_files[@]}")
  [ "$line" = "Not enough memory: needs $need KiB, $((need - 1)) KiB free" ] && [ "$(cat "$work/$program-short/status")" = 1 ] ||
    { echo "$program.COM 1 KiB short: \"$line\", status $(cat "$work/$program-short/status")"; exit 1; }
  line=$(boot_with "$need" "$program-need" "${run_files[@]}")
  [ "$(cat "$work/$program-need/status")" = 0 ] || { echo "$program.COM with its $need KiB: \"$line\""; exit 1; }
  state_kept "$work/$program-need" "bochs-$program"
  echo "$program.COM: needs $need KiB; refused with $((need - 1)); with $need: $line"
done
grep -q 'all alike' "$work/KEPTCHK-need/console.txt" || { echo "KEPTCHK.COM with its need found a draw unlike"; exit 1; }
python3 tests/dos/dump_quirks.py "$reference" "$work/CONFORM-need/CONFORM.DMP"
