#!/usr/bin/env bash
# Runs the stand-in's conformance program in a fresh folder holding the
# game's data files and checks the dump it writes: magic, size, and planes
# that are not all one value (something was drawn).
# Usage: run_standin.sh CONFORM_PROGRAM GAME_DATA_DIR RUN_DIR
set -euo pipefail
program=$1 data=$2 run=$3
rm -rf "$run"
mkdir -p "$run"
cp "$data/bumtor.spr" "$data/buback.pcx" "$run/"
cd "$run"
timeout 60 "$program" --headless > out.txt
grep -q 'CONFORM.DMP written' out.txt
dump=CONFORM.DMP
# magic 8 + 13 palette steps + planes + final DAC + 61 register bytes
want=$((8 + 14 * 768 + 4 * 65536 + 61))
size=$(stat -c %s "$dump")
[ "$size" -eq "$want" ] || { echo "dump is $size bytes, want $want"; exit 1; }
[ "$(head -c 8 "$dump")" = BUMCONF1 ] || { echo "bad magic"; exit 1; }
distinct=$(tail -c +$((8 + 13 * 768 + 1)) "$dump" | head -c 262144 | od -An -v -tu1 | tr -s ' ' '\n' | sort -u | wc -l)
[ "$distinct" -gt 100 ] || { echo "planes hold only $distinct values"; exit 1; }
# The files saved and read back are gone again.
[ -z "$(ls CONF?.* 2>/dev/null)" ] || { echo "round-trip files left behind"; exit 1; }
echo "conformance dump: $size bytes, $distinct plane values"
