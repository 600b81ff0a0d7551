#!/usr/bin/env bash
# Builds everything and runs every test: an optimised g++ build, then a clang
# build under AddressSanitizer and UndefinedBehaviorSanitizer (which also runs
# each fuzz target for a short, bounded time), then the web and DOS builds,
# and last the checks across targets on them (tests/web/, tests/dos/): the
# page played in headless Chromium, the DOS programs run in DOSBox.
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
for preset in web dos; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
echo "== cross"
BUM_CROSS_REQUIRED=1 ctest --preset cross
