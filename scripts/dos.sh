#!/usr/bin/env bash
# Builds the DOS programs (BUMTOR.COM and CONFORM.COM) and the game's data
# files, puts them in build/dos/game/, and starts the game there in DOSBox
# with the PC speaker heard. The folder is what a real DOS PC needs: copy it
# over and run BUMTOR.COM. DOSBOX_CYCLES sets DOSBox's speed (default: max).
# After the game DOSBox stays at the DOS prompt with the score box on the
# screen: type exit (or close the window) to leave.
#   --mute         play without sound
#   --build-only   build, start nothing
#   --show-config  print the DOSBox configuration the game would start with
set -euo pipefail
cd "$(dirname "$0")/.."
sound=1 build_only=0 show=0
for a in "$@"; do
  case "$a" in
    --mute) sound=0 ;;
    --build-only) build_only=1 ;;
    --show-config) show=1 ;;
    *) echo "dos.sh: unknown option $a (--mute, --build-only, --show-config)" >&2; exit 2 ;;
  esac
done
game=build/dos/game
run() {
  DOSBOX_SOUND=$sound DOSBOX_WINDOW=1 DOSBOX_STAY=1 DOSBOX_SHOW_CONF=$show \
    bash scripts/dosbox_run.sh "$game" 86400 "${DOSBOX_CYCLES:-max}" 'BUMTOR.COM'
}
if [ "$show" = 1 ]; then mkdir -p "$game"; run; exit 0; fi
bash scripts/deps.sh --dos
cmake --preset play > /dev/null
cmake --build --preset play -j "${BUM_JOBS:-$(nproc)}" --target game_data
cmake --preset dos > /dev/null
cmake --build --preset dos -j "${BUM_JOBS:-$(nproc)}"
mkdir -p "$game"
cp build/dos/BUMTOR.COM build/dos/CONFORM.COM build/play/game-data/bumtor.spr build/play/game-data/buback.pcx "$game/"
echo "The DOS programs and data are in $game"
[ "$build_only" = 1 ] && exit 0
run
