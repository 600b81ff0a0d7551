#!/usr/bin/env bash
# The DOS programs checked in DOSBox: the conformance program's dump must
# equal the stand-in's byte for byte, every way out of a program must leave
# DOS as it was, and one short game of BUMTOR.COM is played through the
# DOSBox window under Xvfb.
#   dos_check.sh DOS_BUILD_DIR GAME_DATA_DIR STANDIN_CONFORM [STANDIN_MODES [PART...]]
# DOS_BUILD_DIR holds the dos preset's programs; the game's data files and
# the stand-in's conformance program come from a native build. Without the
# DOS programs it is skipped (status 77), or fails when BUM_CROSS_REQUIRED=1.
# PART runs one part alone (CTest runs them side by side, tests/dos/
# CMakeLists.txt): conformance, full-disk, memory, kept, frame-rate[=GOAL],
# emulators, v86, modes[-PART] (tests/dos/mode_check.sh's parts), exits,
# game; without, every part in that order.
# emulators, v86 and memory read the conformance part's dumps and game the
# memory part's stated need, so each runs after those.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
# shellcheck source=tests/dos/exit_ways.sh
source "$here/exit_ways.sh"
dos=$(realpath -m "$1")
data=$(realpath -m "$2")
standin_conform=$(realpath -m "$3")
standin_modes=${4:+$(realpath -m "$4")}
parts=("${@:5}")
if [ ! -s "$dos/BUMTOR.COM" ] || [ ! -s "$dos/CONFORM.COM" ]; then
  echo "skipped: no DOS programs in $dos (cmake --preset dos && cmake --build --preset dos)"
  [ "${BUM_CROSS_REQUIRED:-0}" = 1 ] && exit 1
  exit 77
fi
work=$dos/check
mkdir -p "$work"

part_conformance() {
python3 "$scripts/dos_sizes.py" "$dos/BUMTOR.COM.map" "$dos/CONFORM.COM.map"
rm -rf "$work/standin" "$work/c"
mkdir -p "$work/standin" "$work/c"
echo "== conformance: stand-in"
bash "$here/../conformance/run_standin.sh" "$standin_conform" "$data" "$work/standin"
echo "== conformance: DOSBox"
cp "$dos/CONFORM.COM" "$data/bumtor.spr" "$data/buback.pcx" "$work/c/"
bash "$scripts/dosbox_run.sh" "$work/c" 120 max 'CONFORM.COM > CONFORM.OUT' || { echo "DOSBox did not finish the conformance run"; exit 1; }
tr -d '\r' < "$work/c/CONFORM.OUT"
! grep -q 'did not' "$work/c/CONFORM.OUT" || exit 1
python3 "$here/conformance_diff.py" "$work/standin/CONFORM.DMP" "$work/c/CONFORM.DMP"
}

# The conformance part's dumps, for the parts that compare against them.
need_dumps() {
  [ -s "$work/standin/CONFORM.DMP" ] && [ -s "$work/c/CONFORM.DMP" ] ||
    { echo "no conformance dumps in $work: run the conformance part first"; exit 1; }
}

part_full_disk() {
echo "== full disks: DOSBox"
disk_status=0
bash "$here/full_disk_check.sh" "$dos" "$data" "$work/full-disk" || disk_status=$?
[ "$disk_status" = 0 ] || [ "$disk_status" = 77 ] || exit 1
}

part_memory() {
need_dumps
echo "== memory needs: DOSBox"
bash "$here/memory_check.sh" "$dos" "$data" "$work/memory" "$work/standin/CONFORM.DMP"
}

part_kept() {
echo "== kept sprites against the walk: DOSBox"
bash "$here/kept_check.sh" "$dos" "$data" "$work/kept"
}

# The goals apart (frame-rate=6000:69.5:need) keep their folders apart
# (work/frames/framesCYCLES), so each may run beside the other.
part_frame_rate() {
echo "== frame rate: DOSBox at fixed cycles"
if [ $# -gt 0 ]; then
  bash "$here/frame_rate.sh" "$dos" "$data" "$work/frames" "$@"
else
  bash "$here/frame_rate.sh" "$dos" "$data" "$work/frames" 6000:69.5:need 3000:35
fi
}

part_emulators() {
need_dumps
bash "$here/emulator_check.sh" "$work/c/CONFORM.DMP" "$dos" "$data"
}

part_v86() {
need_dumps
bash "$here/v86_check.sh" "$work/c/CONFORM.DMP" "$dos" "$data"
}

# The tweaked modes, scrolled and split, in QEMU, DOSBox and Bochs; their rates;
# the scrolling example's.
part_modes() {
if [ -n "$standin_modes" ]; then
  # Without Bochs the mode check skips its Bochs part (77): a part run
  # alone says so, and the whole check goes on.
  modes_status=0
  bash "$here/mode_check.sh" "$dos" "$standin_modes" "$work/modes" "$@" || modes_status=$?
  if [ "$modes_status" = 77 ] && [ $# -gt 0 ]; then exit 77; fi
  [ "$modes_status" = 0 ] || [ "$modes_status" = 77 ] || exit 1
fi
}

part_exits() {
echo "== every way out: DOSBox"
# EXITS.COM leaves by return, pc_exit and a divide error with the keyboard
# handler, colour cycling, the 256-colour mode and a far block in place;
# DOSSTATE.COM must read the same state before and after each. EXITS S
# also has an interrupt arrive on a stack not ours: the thunk must run the
# handler on our stack and give back every register (tests/dos/exit_ways.sh).
exits="$work/exits"
rm -rf "$exits"
mkdir -p "$exits"
cp "$dos/EXITS.COM" "$dos/DOSSTATE.COM" "$exits/"
cmds=('DOSSTATE.COM > S0.TXT')
exit_way_commands
bash "$scripts/dosbox_run.sh" "$exits" 60 max "${cmds[@]}" || { echo "DOSBox did not finish the exit runs"; exit 1; }
exit_ways_check "$exits" || exit 1
tr -d '\r' < "$exits/ES.TXT"
echo "return, pc_exit and a divide error each leave what DOSSTATE.COM reads (vectors, video mode, memory, port 61h, timer, interrupt masks, VGA registers, DAC, the sound card's DMA channel and DSP) as it was"
}

part_game() {
echo "== game: DOSBox under Xvfb"
play="$work/play"
rm -rf "$play"
mkdir -p "$play"
cp "$dos/BUMTOR.COM" "$dos/DOSSTATE.COM" "$dos/LEAVE.COM" "$data/bumtor.spr" "$data/buback.pcx" "$play/"
# The first game has the far memory it states it needs and no more.
[ -s "$work/memory/m/ZBUMTOR.TXT" ] || { echo "no stated need of the game in $work/memory: run the memory part first"; exit 1; }
game_need=$(tr -d '\r' < "$work/memory/m/ZBUMTOR.TXT" | sed -n 's/.*needs \([0-9]*\) KiB.*/\1/p')
xvfb_pid=""
dosbox_pid=""
cleanup() {
  [ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
# -noreset: an X server resets when its last client leaves, and refuses
# connections meanwhile; DOSBox's SDL opens the display, closes it and opens
# it again at once, so it sometimes finds none (more often on a busy machine).
exec 9> "$play/xvfb.display"
Xvfb -displayfd 9 -screen 0 800x600x24 -nolisten tcp -noreset > "$play/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$play/xvfb.display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$play/xvfb.display")"
[ "$DISPLAY" != ":" ] || { echo "Xvfb did not start"; exit 1; }

# DOSBox stays at the prompt after the commands, as scripts/dos.sh leaves
# it: the last game runs with its output on the screen, and the check types
# exit as the README tells the player to. The first game runs with the far
# memory it states it needs and no more (LEAVE.COM).
DOSBOX_WINDOW=1 DOSBOX_STAY=1 bash "$scripts/dosbox_run.sh" "$play" 100 max \
  'DOSSTATE.COM > BEFORE.TXT' \
  "LEAVE.COM $game_need BUMTOR.COM > GAME.OUT" \
  'if errorlevel 1 echo failed > STATUS.TXT' \
  'DOSSTATE.COM > AFTER.TXT' \
  'BUMTOR.COM' \
  'DOSSTATE.COM > SHOWN.TXT' &
dosbox_pid=$!

# DOSBox may take a few tries to open its window (scripts/dosbox_run.sh).
window=""
for _ in $(seq 200); do
  window=$(xdotool search --name 'Program: *BUMTOR' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no DOSBox window running the game"; exit 1; }
xdotool mousemove --window "$window" 320 200
xdotool windowfocus "$window" 2>/dev/null || true
shot() { import -window "$window" "$@"; }
press() { xdotool keydown "$1"; sleep "${2:-0.12}"; xdotool keyup "$1"; }

# The opening: the critter on the lawn, many colours once it has faded in,
# before Space.
colours=0
for _ in $(seq 40); do
  sleep 0.25
  shot "$play/opening.png"
  colours=$(convert "$play/opening.png" -format '%k' info:)
  [ "$colours" -gt 50 ] && break
done
[ "$colours" -gt 50 ] || { echo "the opening shows $colours colours"; exit 1; }
press space 0.3
sleep 1.5
# The score panel's digits before any strike, then strikes over every hole
# until they change: a strike has scored. The letter keypad first, as the
# sign offers it (Q W E / A S D / Z X C), then the keypad itself.
score_box() { shot -crop 120x36+270+104 +repage "$1"; }
strikes_score() {
  score_box "$play/score0.png"
  for _ in $(seq 20); do
    for k in "$@"; do press "$k"; sleep 0.04; done
    score_box "$play/score1.png"
    [ "$(compare -metric AE "$play/score0.png" "$play/score1.png" null: 2>&1 || true)" != 0 ] && return 0
  done
  return 1
}
strikes_score q w e a s d z x c || { echo "no strike on the letter keypad scored"; exit 1; }
scored=0
strikes_score KP_7 KP_8 KP_9 KP_4 KP_5 KP_6 KP_1 KP_2 KP_3 && scored=1
[ "$scored" = 1 ] || { echo "no strike scored"; exit 1; }
shot "$play/playing.png"
press Escape 0.3
# The second game, straight to its end: its score box stays on the screen
# at the DOS prompt. The text screen's second to fifth rows hold the box;
# its top and bottom lines are rows of underscores, which a prompt or a
# blank screen never draws there.
for _ in $(seq 300); do [ -s "$play/AFTER.TXT" ] && break; sleep 0.1; done
[ -s "$play/AFTER.TXT" ] || { echo "the first game did not end"; exit 1; }
for _ in $(seq 40); do
  sleep 0.25
  shot "$play/opening2.png"
  [ "$(convert "$play/opening2.png" -format '%k' info:)" -gt 50 ] && break
done
press space 0.3
sleep 1
press Escape 0.3
for _ in $(seq 300); do [ -s "$play/SHOWN.TXT" ] && break; sleep 0.1; done
[ -s "$play/SHOWN.TXT" ] || { echo "the second game did not end"; exit 1; }
sleep 0.5
kill -0 "$dosbox_pid" 2>/dev/null || { echo "DOSBox did not stay at the prompt after the game"; exit 1; }
shot "$play/end.png"
python3 "$here/box_on_screen.py" "$play/end.png" || { echo "no score box on the screen after the game"; exit 1; }
xdotool type --delay 60 exit
xdotool key Return
for _ in $(seq 200); do kill -0 "$dosbox_pid" 2>/dev/null || break; sleep 0.1; done
wait "$dosbox_pid" || { echo "DOSBox did not end on exit"; exit 1; }
dosbox_pid=""

out=$(tr -d '\r' < "$play/GAME.OUT")
printf '%s\n' "$out"
# DOSBox's shell makes the redirection's file whether or not the test holds.
! grep -q failed "$play/STATUS.TXT" 2>/dev/null || { echo "the game ended with an error status"; exit 1; }
score=$(printf '%s\n' "$out" | sed -n 's/^| *\([0-9][0-9]*\) *|$/\1/p')
[ -n "$score" ] && [ "$score" -gt 0 ] || { echo "no score in the score box"; exit 1; }
hiscore=$(find "$play" -maxdepth 1 -iname hiscore.dat | head -1)
[ -n "$hiscore" ] && [ "$(stat -c %s "$hiscore")" -eq 1 ] || { echo "no one-byte hiscore.dat"; exit 1; }
[ "$(od -An -tu1 "$hiscore" | tr -d ' ')" -eq "$score" ] || { echo "hiscore.dat does not hold $score"; exit 1; }
cmp "$play/BEFORE.TXT" "$play/AFTER.TXT" || { echo "the game left DOS changed"; diff "$play/BEFORE.TXT" "$play/AFTER.TXT" | head; exit 1; }
echo "DOS game: scored $score (the letter keypad too); hiscore.dat written; the box on the screen at the prompt; what DOSSTATE.COM reads as before"
}

if [ ${#parts[@]} -eq 0 ]; then
  parts=(conformance full-disk memory kept frame-rate emulators v86 modes exits game)
fi
for part in "${parts[@]}"; do
  case $part in
    conformance | full-disk | memory | kept | emulators | v86 | modes | exits | game) "part_${part//-/_}" ;;
    frame-rate) part_frame_rate ;;
    modes-*) part_modes "${part#modes-}" ;;
    frame-rate=*) part_frame_rate "${part#frame-rate=}" ;;
    *) echo "dos_check: no part $part"; exit 2 ;;
  esac
done
