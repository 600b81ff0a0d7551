#!/usr/bin/env bash
# Builds everything and runs every test: an optimised g++ build, then a clang
# build under AddressSanitizer and UndefinedBehaviorSanitizer (which also runs
# each fuzz target for a short, bounded time), then the web build, played in
# headless Chromium, and last the DOS programs, checked in DOSBox.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
for preset in release sanitize; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== web"
bash scripts/web_check.sh
echo "== dos"
bash scripts/dos_check.sh
