#!/usr/bin/env bash
# Runs DOS commands in DOSBox with the given folder as C:, headless unless
# DOSBOX_WINDOW=1, with DOSBOX_SB's sound card (sb16, none), and returns
# when DOSBox has exited (or after the time limit, with status 124). The commands' output goes where they redirect it.
# Usage: dosbox_run.sh FOLDER SECONDS CYCLES COMMAND...
#   CYCLES: "max" or a fixed count of instructions per millisecond.
# DOSBOX_SOUND=1 lets the PC speaker be heard (the checks run silent);
# DOSBOX_SHOW_CONF=1 prints the configuration instead of starting DOSBox.
set -euo pipefail
folder=$(cd "$1" && pwd) seconds=$2 cycles=$3
shift 3
[ "$cycles" = max ] || cycles="fixed $cycles"
conf=$(mktemp --suffix=.conf)
trap 'rm -f "$conf"' EXIT
{
  printf '[sdl]\nautolock=false\n'
  printf '[dosbox]\nmachine=vgaonly\nmemsize=16\n'
  printf '[cpu]\ncore=normal\ncputype=386\ncycles=%s\n' "$cycles"
  if [ "${DOSBOX_SOUND:-0}" = 1 ]; then
    printf '[mixer]\nnosound=false\n[speaker]\npcspeaker=true\n'
  else
    printf '[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n'
  fi
  # DOSBOX_SB=sb16: a sound card at 220h, line 5, channel 1 (emulated, heard
  # only with DOSBOX_SOUND=1), and its BLASTER variable; none: no card.
  case "${DOSBOX_SB:-}" in
    sb16) printf '[sblaster]\nsbtype=sb16\nsbbase=220\nirq=5\ndma=1\nhdma=5\n' ;;
    none) printf '[sblaster]\nsbtype=none\n' ;;
  esac
  printf '[autoexec]\nmount c "%s"\nc:\n' "$folder"
  for c in "$@"; do printf '%s\n' "$c"; done
  [ "${DOSBOX_STAY:-0}" = 1 ] || printf 'exit\n'
} > "$conf"
if [ "${DOSBOX_SHOW_CONF:-0}" = 1 ]; then cat "$conf"; exit 0; fi
if [ "${DOSBOX_WINDOW:-0}" != 1 ]; then
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
else
  # The window on X or nothing: where SDL cannot open the display it would
  # otherwise draw the screen as text on the terminal, with no window.
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-x11}
fi
[ "${DOSBOX_SOUND:-0}" = 1 ] || export SDL_AUDIODRIVER=dummy
# Now and then SDL fails to open the X display at start-up (more often with
# many X servers starting side by side); that is tried again, a little
# later. The log is the folder's own (FOLDER.dosbox.log beside it), so that
# runs in folders side by side keep theirs apart.
log="$folder.dosbox.log"
for attempt in 1 2 3 4 5; do
  status=0
  timeout -k 5 "$seconds" dosbox -conf "$conf" < /dev/null > "$log" 2>&1 || status=$?
  grep -q "Can't init SDL" "$log" || break
  echo "dosbox_run: SDL did not start (attempt $attempt)" >&2
  sleep 1
done
exit "$status"
