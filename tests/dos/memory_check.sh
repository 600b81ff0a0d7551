#!/usr/bin/env bash
# The DOS programs' stated memory needs in DOSBox, with LEAVE.COM (a
# memory-eating stand-in, tests/dos/leave_memory.cpp) leaving each program
# just so much far memory:
#   - each program's need, as it states it when it refuses to run with none
#     free ("needs N KiB, 0 KiB free", status 1);
#   - 1 KiB short of it, each program refuses the same way, naming both;
#   - with its need, CONFORM.COM's dump is the stand-in's, KEPTCHK.COM finds
#     every kept draw alike and EXITS.COM S runs its foreign stack (the game
#     and FRAMES.COM are played at their need by tests/dos/dos_check.sh and
#     tests/dos/frame_rate.sh);
#   - told their need but given less (an allocation failing after the
#     start-up's check, as under a wrong need), CONFORM.COM and KEPTCHK.COM
#     say they ran out of memory, with their own statuses, and leave no dump;
#   - DOS's state is the same after all of it as before.
# Usage: memory_check.sh DOS_BUILD GAME_DATA WORK STANDIN_DUMP
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
build=$1 data=$2 work=$3 standin_dump=$4
programs=(BUMTOR CONFORM KEPTCHK FRAMES EXITS)
rm -rf "$work"
mkdir -p "$work/m"
for p in "${programs[@]}" LEAVE DOSSTATE; do cp "$build/$p.COM" "$work/m/"; done
cp "$data/bumtor.spr" "$data/buback.pcx" "$work/m/"
run() { bash "$scripts/dosbox_run.sh" "$work/m" 120 max "$@" || { echo "DOSBox did not finish the memory runs"; exit 1; }; }
# status_of NAME: the status a run ended with, from its errorlevel files
# (NAME and the level in DOS's eight letters).
status_of() {
  local s=0 level
  for level in 1 2 3 4 5 255; do [ -s "$work/m/$1$level.TXT" ] && s=$level; done
  echo "$s"
}
levels() { for level in 1 2 3 4 5 255; do printf '%s\n' "if errorlevel $level echo $level > $1$level.TXT"; done; }

cmds=()
for p in "${programs[@]}"; do cmds+=("LEAVE.COM 0 $p.COM > Z$p.TXT"); done
run "${cmds[@]}"
declare -A need
for p in "${programs[@]}"; do
  line=$(tr -d '\r' < "$work/m/Z$p.TXT")
  n=$(sed -n 's/^Not enough memory: needs \([0-9]*\) KiB, 0 KiB free$/\1/p' <<< "$line")
  [ -n "$n" ] || { echo "$p.COM with no memory free: \"$line\""; exit 1; }
  need[$p]=$n
done

cmds=('DOSSTATE.COM > S0.TXT')
for i in "${!programs[@]}"; do
  p=${programs[$i]}
  cmds+=("LEAVE.COM $((need[$p] - 1)) $p.COM > R$i.TXT")
  mapfile -t -O "${#cmds[@]}" cmds < <(levels "R$i")
done
cmds+=("LEAVE.COM ${need[CONFORM]} CONFORM.COM > C.TXT" 'copy CONFORM.DMP NEED.DMP > NUL')
mapfile -t -O "${#cmds[@]}" cmds < <(levels C)
cmds+=("LEAVE.COM ${need[KEPTCHK]} KEPTCHK.COM > K.TXT")
mapfile -t -O "${#cmds[@]}" cmds < <(levels K)
cmds+=("LEAVE.COM ${need[EXITS]} EXITS.COM S > E.TXT")
mapfile -t -O "${#cmds[@]}" cmds < <(levels E)
cmds+=('del CONFORM.DMP' "LEAVE.COM $((need[CONFORM] - 30)):30 CONFORM.COM > CL.TXT")
mapfile -t -O "${#cmds[@]}" cmds < <(levels CL)
cmds+=("LEAVE.COM $((need[KEPTCHK] - 30)):30 KEPTCHK.COM > KL.TXT")
mapfile -t -O "${#cmds[@]}" cmds < <(levels KL)
cmds+=('DOSSTATE.COM > S1.TXT')
run "${cmds[@]}"

status=0
fail() { echo "$1"; status=1; }
for i in "${!programs[@]}"; do
  p=${programs[$i]}
  line=$(tr -d '\r' < "$work/m/R$i.TXT")
  want="Not enough memory: needs ${need[$p]} KiB, $((need[$p] - 1)) KiB free"
  [ "$line" = "$want" ] && [ "$(status_of "R$i")" = 1 ] ||
    fail "$p.COM 1 KiB short: \"$line\", status $(status_of "R$i"); want \"$want\", status 1"
done
grep -q 'CONFORM.DMP written' "$work/m/C.TXT" && [ "$(status_of C)" = 0 ] ||
  fail "CONFORM.COM with its ${need[CONFORM]} KiB: $(tr -d '\r' < "$work/m/C.TXT"), status $(status_of C)"
python3 "$here/conformance_diff.py" "$standin_dump" "$work/m/NEED.DMP" > /dev/null ||
  fail "CONFORM.COM with its ${need[CONFORM]} KiB: the dump is not the stand-in's"
grep -q '27 of 27 sprites kept, .*all alike' "$work/m/K.TXT" && [ "$(status_of K)" = 0 ] ||
  fail "KEPTCHK.COM with its ${need[KEPTCHK]} KiB: $(tr -d '\r' < "$work/m/K.TXT"), status $(status_of K)"
grep -q 'registers kept' "$work/m/E.TXT" && [ "$(status_of E)" = 0 ] ||
  fail "EXITS.COM S with its ${need[EXITS]} KiB: $(tr -d '\r' < "$work/m/E.TXT"), status $(status_of E)"
[ "$(tr -d '\r' < "$work/m/CL.TXT")" = "conform: out of memory" ] && [ "$(status_of CL)" = 5 ] &&
  [ ! -e "$work/m/CONFORM.DMP" ] ||
  fail "CONFORM.COM told of memory it did not get: $(tr -d '\r' < "$work/m/CL.TXT"), status $(status_of CL)"
grep -q '^kept blits: out of memory' "$work/m/KL.TXT" && [ "$(status_of KL)" = 3 ] ||
  fail "KEPTCHK.COM told of memory it did not get: $(tr -d '\r' < "$work/m/KL.TXT"), status $(status_of KL)"
cmp -s "$work/m/S0.TXT" "$work/m/S1.TXT" || { fail "the memory runs left DOS changed"; diff "$work/m/S0.TXT" "$work/m/S1.TXT" | head; }
needs=""
for p in "${programs[@]}"; do needs+=" $p ${need[$p]} KiB,"; done
[ "$status" = 0 ] && echo "stated needs:${needs%,}; each refused 1 KiB short; right with its need; out of memory told when memory was promised and not there"
exit "$status"
