#!/usr/bin/env bash
# The stand-in's conformance program with too small a far heap (--heap-kb):
# it must say it ran out of memory and end with status 5, leaving no dump,
# rather than pass a dump of what it could not draw for the real one or
# blame the data files. The heaps lie below what the run needs (about 220
# KiB): none at all, one that holds the pictures but not their unpacking,
# and one a little short.
# Usage: out_of_memory.sh CONFORM_PROGRAM GAME_DATA_DIR RUN_DIR
set -euo pipefail
program=$(realpath "$1") data=$2 run=$3
status=0
for kb in 0 100 200; do
  dir="$run/$kb"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$data/bumtor.spr" "$data/buback.pcx" "$dir/"
  code=0
  (cd "$dir" && timeout 60 "$program" --headless --heap-kb "$kb" > out.txt 2>&1) || code=$?
  out=$(cat "$dir/out.txt")
  if [ "$code" != 5 ] || ! grep -q 'out of memory' <<< "$out" || [ -e "$dir/CONFORM.DMP" ]; then
    echo "$kb KiB: status $code, \"$out\"$([ -e "$dir/CONFORM.DMP" ] && echo ', a dump left')"
    status=1
  fi
done
[ "$status" = 0 ] && echo "0, 100 and 200 KiB: out of memory, status 5, no dump"
exit "$status"
