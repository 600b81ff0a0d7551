#!/usr/bin/env bash
# KEPTCHK.COM in DOSBox: the kept sprites' quick draws must leave video
# memory and the Sequencer exactly as the column walk does.
# Usage: kept_check.sh DOS_BUILD GAME_DATA WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 data=$2 work=$3
rm -rf "$work"
mkdir -p "$work/k"
cp "$build/KEPTCHK.COM" "$data/bumtor.spr" "$work/k/"
bash "$here/../../scripts/dosbox_run.sh" "$work/k" 120 max 'KEPTCHK.COM > KEPTCHK.OUT' 'if errorlevel 1 echo failed > STATUS.TXT' ||
  { echo "DOSBox did not finish KEPTCHK.COM"; exit 1; }
tr -d '\r' < "$work/k/KEPTCHK.OUT"
! grep -q failed "$work/k/STATUS.TXT" 2>/dev/null || { echo "a kept draw differs from the walk"; exit 1; }
grep -q 'all alike' "$work/k/KEPTCHK.OUT"
