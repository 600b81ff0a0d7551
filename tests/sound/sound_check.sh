#!/usr/bin/env bash
# SNDTABLE, the table of sampled sounds, on every machine:
#   - the stand-in, headless with --wav: the same bytes on every run; the
#     card found from BLASTER; without a card (--blaster none) the speaker
#     plays;
#   - QEMU with its sound card, recorded by its WAV back end: the card found
#     by the probe (QEMU's DOS sets no BLASTER), and the recording matches
#     the stand-in's (tests/sound/compare_sound.py); the sound board
#     example, its keys typed, is heard and ends on Esc;
#   - DOSBox with sbtype=sb16: played to the end, the card found from the
#     BLASTER variable DOSBox sets, and DOS's state (DOSSTATE.COM) as it was,
#     also after leaving in the middle by pc_exit and by a divide error
#     (among its rows the card's DMA channel, asking for bytes or moving
#     when the card was left playing, and the DSP's answer to a reset);
#     with sbtype=none: no card found, the speaker plays.
# Each run also tells the interrupt controller's mask before and after,
# that the card answers a reset again, and whether the card's DMA channel
# gives bytes before and after (the controller's mask cannot be read back).
# Usage: sound_check.sh SOUND_TABLE WORK_DIR [DOS_BUILD_DIR]; exits 77 when
# there is no DOS build.
set -euo pipefail
cd "$(dirname "$0")/../.."
program=$(realpath "$1") work=$(realpath -m "$2") dos=$(realpath -m "${3:-build/dos}")
[ -f "$dos/SNDTABLE.COM" ] && [ -f "$dos/boot/dos_standin.bin" ] || { echo "no DOS build at $dos"; exit 77; }
rm -rf "$work"
mkdir -p "$work/standin" "$work/dosbox"

ended_well() {  # NAME CONSOLE HOW: the table played, the machine as it was
  local name=$1 console=$2 how=$3
  grep -q "^$how" "$console" || { echo "$name: not '$how'"; cat "$console"; return 1; }
  grep -q '^played 6' "$console" || { echo "$name: the table did not play"; cat "$console"; return 1; }
  grep -Eq '^pic mask ([0-9a-f]{2}) before, \1 after' "$console" || { echo "$name: the interrupt mask changed"; cat "$console"; return 1; }
  grep -q '^card quiet' "$console" || { echo "$name: the card was left busy"; cat "$console"; return 1; }
  grep -Eq '^dma channel (open|masked) before, \1 after' "$console" || { echo "$name: the DMA channel was left changed"; cat "$console"; return 1; }
}

echo "== the stand-in"
(cd "$work/standin" && "$program" --headless --wav one.wav > one.txt && "$program" --headless --wav two.wav > two.txt)
cmp "$work/standin/one.wav" "$work/standin/two.wav" || { echo "the stand-in's --wav differs between runs"; exit 1; }
ended_well stand-in "$work/standin/one.txt" "card A220 I5 D1, from BLASTER"
(cd "$work/standin" && "$program" --headless --blaster none --wav speaker.wav > speaker.txt)
ended_well "stand-in without a card" "$work/standin/speaker.txt" "no card: the speaker"
python3 - "$work/standin/speaker.wav" <<'PY' || { echo "without a card the speaker was silent"; exit 1; }
import struct, sys, wave
w = wave.open(sys.argv[1])
s = struct.unpack("<%dh" % w.getnframes(), w.readframes(w.getnframes()))
sys.exit(0 if max(s) > 4000 else 1)
PY

echo "== QEMU, sb16"
BUM_KVM=${BUM_KVM:-1} bash tests/dos/boot_run.sh qemu-sb16 "$work/qemu" 120 "$dos/SNDTABLE.COM" ||
  { echo "SNDTABLE.COM did not finish on QEMU"; exit 1; }
[ "$(cat "$work/qemu/status")" = 0 ] || { echo "SNDTABLE.COM ended with status $(cat "$work/qemu/status") on QEMU"; exit 1; }
tr -d '\r' < "$work/qemu/console.txt" > "$work/qemu/console.lf"
ended_well QEMU "$work/qemu/console.lf" "card A220 I5 D1, probed"
python3 tests/sound/compare_sound.py "$work/standin/one.wav" "$work/qemu/sound.wav"

echo "== QEMU, sb16: the sound board example, its keys typed"
BUM_QEMU_KEYS="1 2 3" bash tests/dos/boot_run.sh qemu-sb16 "$work/board" 120 "$dos/SNDBOARD.COM" ||
  { echo "SNDBOARD.COM did not end on QEMU"; exit 1; }
[ "$(cat "$work/board/status")" = 0 ] || { echo "SNDBOARD.COM ended with status $(cat "$work/board/status") on QEMU"; exit 1; }
python3 - "$work/board/sound.wav" <<'PY' || { echo "the sound board was not heard on QEMU"; exit 1; }
import struct, sys, wave
w = wave.open(sys.argv[1])
s = struct.unpack("<%dh" % (w.getnframes() * w.getnchannels()), w.readframes(w.getnframes()))
sys.exit(0 if max(s) > 4000 else 1)
PY

echo "== DOSBox, sbtype=sb16"
cp "$dos/SNDTABLE.COM" "$dos/DOSSTATE.COM" "$work/dosbox/"
# The table, then the ways out in the middle of it (pc_exit, a divide
# error), then the table again: DOS's state after each as it was, and the
# last run finds the card and the interrupt mask as the first did.
DOSBOX_SB=sb16 bash scripts/dosbox_run.sh "$work/dosbox" 120 max \
  "DOSSTATE.COM > S0.TXT" "SNDTABLE.COM > OUT.TXT" "DOSSTATE.COM > S1.TXT" \
  "SNDTABLE.COM X > OX.TXT" "DOSSTATE.COM > SX.TXT" "SNDTABLE.COM D > OD.TXT" "DOSSTATE.COM > SD.TXT" \
  "SNDTABLE.COM > AGAIN.TXT" ||
  { echo "DOSBox did not finish"; exit 1; }
for f in OUT OX OD AGAIN; do tr -d '\r' < "$work/dosbox/$f.TXT" > "$work/dosbox/$f.lf"; done
ended_well DOSBox "$work/dosbox/OUT.lf" "card A220 I5 D1, from BLASTER"
ended_well "DOSBox after the ways out" "$work/dosbox/AGAIN.lf" "card A220 I5 D1, from BLASTER"
for f in OX OD; do
  grep -q "^card A220" "$work/dosbox/$f.lf" && ! grep -q '^played' "$work/dosbox/$f.lf" ||
    { echo "SNDTABLE ${f#O} did not leave in the middle"; cat "$work/dosbox/$f.lf"; exit 1; }
done
grep -q 'Divide error' "$work/dosbox/OD.lf" || { echo "no message for the divide error"; cat "$work/dosbox/OD.lf"; exit 1; }
[ "$(grep '^pic mask' "$work/dosbox/OUT.lf" | cut -c1-20)" = "$(grep '^pic mask' "$work/dosbox/AGAIN.lf" | cut -c1-20)" ] ||
  { echo "the ways out left the interrupt mask changed"; exit 1; }
for s in S1 SX SD; do
  cmp "$work/dosbox/S0.TXT" "$work/dosbox/$s.TXT" || { echo "SNDTABLE ($s) left DOS changed"; diff "$work/dosbox/S0.TXT" "$work/dosbox/$s.TXT" | head; exit 1; }
done
# No card at all: the probe says so and the speaker plays.
mkdir -p "$work/dosbox-none"
cp "$dos/SNDTABLE.COM" "$work/dosbox-none/"
DOSBOX_SB=none bash scripts/dosbox_run.sh "$work/dosbox-none" 120 max "SET > ENV.TXT" "SNDTABLE.COM > OUT.TXT" ||
  { echo "DOSBox without a card did not finish"; exit 1; }
! grep -q BLASTER "$work/dosbox-none/ENV.TXT" || { echo "DOSBox without a card set BLASTER"; exit 1; }
tr -d '\r' < "$work/dosbox-none/OUT.TXT" > "$work/dosbox-none/out.lf"
ended_well "DOSBox without a card" "$work/dosbox-none/out.lf" "no card: the speaker"
echo "sound check: every machine played the table"
