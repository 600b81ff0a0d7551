#!/usr/bin/env bash
# The package preset builds without the tests' packages: configured with
# GoogleTest and Google Benchmark made unfindable, it must still configure
# and generate (a target that linked either would fail to generate).
#   package_preset.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source"
if ! cmake --preset package -B "$work/build" \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
     >"$work/log" 2>&1; then
  cat "$work/log"
  exit 1
fi
grep -q "BUM_TESTS:BOOL=OFF" "$work/build/CMakeCache.txt" || { echo "the preset builds the tests"; exit 1; }
echo "package preset: configures without GoogleTest and Google Benchmark"
