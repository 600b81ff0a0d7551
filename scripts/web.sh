#!/usr/bin/env bash
# Builds the web page of the game and serves it on this machine only, at
# the address it prints (port 8000, or the one given). Ctrl+C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8000}"
bash scripts/deps.sh --web
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
echo "The game: http://127.0.0.1:$port/"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
