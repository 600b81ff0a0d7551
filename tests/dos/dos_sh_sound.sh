#!/usr/bin/env bash
# The configuration scripts/dos.sh starts DOSBox with: the PC speaker is
# heard, --mute silences it, and every other section is the checks' own.
set -euo pipefail
top=$1
conf=$(bash "$top/scripts/dos.sh" --show-config)
muted=$(bash "$top/scripts/dos.sh" --mute --show-config)
fail() { echo "$1"; exit 1; }
grep -qx 'pcspeaker=true' <<< "$conf" || fail "dos.sh starts DOSBox with the speaker off"
grep -qx 'nosound=false' <<< "$conf" || fail "dos.sh starts DOSBox with its mixer off"
grep -qx 'pcspeaker=false' <<< "$muted" || fail "dos.sh --mute leaves the speaker on"
grep -qx 'nosound=true' <<< "$muted" || fail "dos.sh --mute leaves the mixer on"
grep -qx 'BUMTOR.COM' <<< "$conf" || fail "dos.sh does not start the game"
[ "$(grep -vE 'pcspeaker=|nosound=' <<< "$conf")" = "$(grep -vE 'pcspeaker=|nosound=' <<< "$muted")" ] ||
  fail "--mute changes more than the sound"
echo "dos.sh: speaker on, --mute off"
