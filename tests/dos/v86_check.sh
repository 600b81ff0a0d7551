#!/usr/bin/env bash
# The DOS programs in virtual 8086 mode: DOSBox-X (npm "emulators", pinned,
# installed here into build/dosboxx/) with EMM386 active. CONFORM.COM must
# give the reference dump (DOSBox's, in real mode) but for DOSBox-X's own
# difference; FRAMES.COM must play its frames; and after CONFORM.COM,
# FRAMES.COM and every way out of EXITS.COM, DOSSTATE.COM must find the
# machine as it was (host/dos/dos_state.cpp).
# Usage: v86_check.sh REFERENCE_DUMP [DOS_BUILD_DIR [GAME_DATA_DIR]]
# Needs the dos preset's build and the release build's game data.
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/dos/exit_ways.sh
source tests/dos/exit_ways.sh
reference=$(realpath "$1")
dos=$(realpath -m "${2:-build/dos}")
version=8.4.2
modules=build/dosboxx/node_modules
if [ "$(node -p "require('./$modules/emulators/package.json').version" 2>/dev/null)" != "$version" ]; then
  npm install --prefix build/dosboxx --no-audit --no-fund --no-save "emulators@$version" > /dev/null
fi
data=$(realpath -m "${3:-build/release/game-data}")
work=$dos/check/v86
rm -rf "$work"
mkdir -p "$work"
cp "$dos/CONFORM.COM" "$dos/FRAMES.COM" "$dos/EXITS.COM" "$dos/DOSSTATE.COM" \
   "$data/bumtor.spr" "$data/buback.pcx" "$work/"
cmds=('DOSSTATE.COM > S0.TXT' 'CONFORM.COM > CONFORM.OUT' 'DOSSTATE.COM > SC.TXT'
      'FRAMES.COM > FRAMES.OUT' 'DOSSTATE.COM > SF.TXT')
exit_way_commands
echo "== virtual 8086 mode: DOSBox-X with EMM386"
# A failure of the emulator itself (status 3: its own WebAssembly stopped,
# nothing the programs did: it happens at start-up now and then) is run
# again, up to five times in all.
for attempt in 1 2 3 4 5; do
  status=0
  node tests/dos/dosboxx_run.js "$modules" "$work" 120 "${cmds[@]}" || status=$?
  [ "$status" -eq 3 ] && [ "$attempt" -lt 5 ] || break
  echo "DOSBox-X stopped on an error of its own; running the commands again"
done
[ "$status" -eq 0 ] || exit "$status"
grep -q 'processor mode virtual 8086' "$work/S0.TXT" || { echo "DOSBox-X did not run the programs in virtual 8086 mode"; exit 1; }
tr -d '\r' < "$work/CONFORM.OUT"
grep -q 'CONFORM.DMP written' "$work/CONFORM.OUT" || exit 1
python3 tests/dos/dump_quirks.py "$reference" "$work/CONFORM.DMP" dosboxx-attr-10
tr -d '\r' < "$work/FRAMES.OUT"
grep -q '^frames 2100 ' "$work/FRAMES.OUT" || { echo "FRAMES.COM did not play its frames"; exit 1; }
for way in C F; do
  cmp "$work/S0.TXT" "$work/S$way.TXT" || { echo "way $way left DOS changed"; diff "$work/S0.TXT" "$work/S$way.TXT" | head; exit 1; }
done
exit_ways_check "$work" || exit 1
echo "in virtual 8086 mode: the same dump; CONFORM.COM, FRAMES.COM, return, pc_exit and a divide error each leave what DOSSTATE.COM reads as it was"
