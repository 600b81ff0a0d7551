#!/usr/bin/env bash
# Builds the DOS programs (BUMTOR.COM and CONFORM.COM) and the game's data
# files, puts them in build/dos/game/, and starts the game there in DOSBox.
# The folder is what a real DOS PC needs: copy it over and run BUMTOR.COM.
# DOSBOX_CYCLES sets DOSBox's speed (default: max). After the game DOSBox
# stays at the DOS prompt with the score box on the screen: type exit (or
# close the window) to leave.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --dos
cmake --preset play > /dev/null
cmake --build --preset play -j "${BUM_JOBS:-$(nproc)}" --target game_data
cmake --preset dos > /dev/null
cmake --build --preset dos -j "${BUM_JOBS:-$(nproc)}"
game=build/dos/game
mkdir -p "$game"
cp build/dos/BUMTOR.COM build/dos/CONFORM.COM build/play/game-data/bumtor.spr build/play/game-data/buback.pcx "$game/"
echo "The DOS programs and data are in $game"
[ "${1:-}" = --build-only ] && exit 0
DOSBOX_WINDOW=1 DOSBOX_STAY=1 exec bash scripts/dosbox_run.sh "$game" 86400 "${DOSBOX_CYCLES:-max}" 'BUMTOR.COM'
