#!/usr/bin/env bash
# Builds the game and its data, then starts it in a window. Extra arguments
# go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --play
cmake --preset play >/dev/null
cmake --build --preset play -j "$(nproc)"
cd build/play/game-data
exec ../bumtor "$@"
