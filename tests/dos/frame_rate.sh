#!/usr/bin/env bash
# FRAMES.COM in DOSBox at fixed cycles: the rate the game holds at each
# count of instructions a millisecond, failing below the rate asked for it.
# DOSBox's fixed cycles count instructions and its BIOS ticks are emulated
# time, so the rate is a count, not a wall-clock timing. A goal with :need
# after its rate plays with the far memory the game states it needs and no
# more (LEAVE.COM, tests/dos/leave_memory.cpp): every picture must load and
# no allocation may be refused.
# Usage: frame_rate.sh DOS_BUILD GAME_DATA WORK CYCLES:MIN_RATE[:need]...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 data=$2 work=$3
shift 3
status=0
for goal in "$@"; do
  IFS=: read -r cycles want memory <<< "$goal"
  dir="$work/frames$cycles"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$build/FRAMES.COM" "$build/LEAVE.COM" "$data/bumtor.spr" "$data/buback.pcx" "$dir/"
  run='FRAMES.COM'
  if [ "$memory" = need ]; then
    # The need, as FRAMES.COM states it when it has no memory at all.
    bash "$here/../../scripts/dosbox_run.sh" "$dir" 60 max 'LEAVE.COM 0 FRAMES.COM > NEED.OUT' || true
    kib=$(tr -d '\r' < "$dir/NEED.OUT" | sed -n 's/^Not enough memory: needs \([0-9]*\) KiB.*/\1/p')
    [ -n "$kib" ] || { echo "FRAMES.COM stated no memory need: $(cat "$dir/NEED.OUT")"; status=1; continue; }
    run="LEAVE.COM $kib FRAMES.COM"
  fi
  # 2,100 frames at the lowest rate asked, and time to start and load.
  seconds=$(awk -v r="$want" 'BEGIN { printf "%d", 2100 / r + 60 }')
  bash "$here/../../scripts/dosbox_run.sh" "$dir" "$seconds" "$cycles" "$run > FRAMES.OUT" ||
    { echo "FRAMES.COM did not finish at $cycles cycles"; status=1; continue; }
  out=$(tr -d '\r' < "$dir/FRAMES.OUT")
  printf 'cycles %s: %s\n' "$cycles" "$(printf '%s' "$out" | tr '\n' ';')"
  rate=$(printf '%s\n' "$out" | sed -n 's/.* rate \([0-9.]*\)$/\1/p')
  [ -n "$rate" ] || { echo "FRAMES.COM printed no rate at $cycles cycles"; status=1; continue; }
  awk -v r="$rate" -v w="$want" 'BEGIN { exit !(r >= w) }' ||
    { echo "$rate frames a second at $cycles cycles, below $want"; status=1; }
  if [ "$memory" = need ]; then
    grep -q '^pictures missing 0, far allocations refused 0$' <<< "$out" ||
      { echo "FRAMES.COM with its stated $kib KiB went without"; status=1; }
  fi
done
exit "$status"
