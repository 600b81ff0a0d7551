#!/usr/bin/env bash
# CONFORM.COM booted on Bochs and QEMU through the test boot image: each
# dump must be the reference's (DOSBox's), but for the emulator's own
# differences named here. Bochs checks real-mode segment limits as a 386
# does, and so does QEMU under KVM (where /dev/kvm can be opened).
# Usage: emulator_check.sh REFERENCE_DUMP
# Needs the dos preset's build and the release build's game data.
set -euo pipefail
cd "$(dirname "$0")/../.."
reference=$(realpath "$1")
data=build/release/game-data
work=build/dos/check/emulators
rm -rf "$work"
files=(build/dos/CONFORM.COM "$data/bumtor.spr" "$data/buback.pcx")
run() {  # NAME MACHINE QUIRK...
  local name=$1 machine=$2
  shift 2
  echo "== conformance: $name"
  bash tests/dos/boot_run.sh "$machine" "$work/$name" 120 "${files[@]}" || { echo "$name: CONFORM.COM did not finish"; exit 1; }
  cat "$work/$name/console.txt"
  [ "$(cat "$work/$name/status")" = 0 ] || { echo "$name: CONFORM.COM ended with status $(cat "$work/$name/status")"; exit 1; }
  python3 tests/dos/dump_quirks.py "$reference" "$work/$name/CONFORM.DMP" "$@"
}
run bochs bochs
run bochs-cirrus bochs-cirrus bochs-cirrus-plane-tail
BUM_KVM=0 run qemu qemu qemu-std-dac-mask
BUM_KVM=0 run qemu-cirrus qemu-cirrus
if [ -r /dev/kvm ] && [ -w /dev/kvm ]; then
  run qemu-kvm qemu qemu-std-dac-mask
fi
