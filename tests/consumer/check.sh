#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, builds the consumer program
# against it twice (find_package, and pkg-config on a bare compiler line),
# runs each build headless with Esc held at 300 ms, and checks the frame
# shown at 200 ms: orange border, black middle.
#   check.sh BUILD_DIR CXX
set -euo pipefail
build=$1
cxx=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null

cmake -S "$here" -B "$work/by-cmake" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/by-cmake" >/dev/null

mkdir -p "$work/by-pkg-config"
flags=$(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags --libs bumvga-host)
# shellcheck disable=SC2086
"$cxx" -O2 "$here/consumer.cpp" -o "$work/by-pkg-config/consumer" $flags

printf '300 down Esc\n' >"$work/keys"
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }
for kind in by-cmake by-pkg-config; do
  out=$("$work/$kind/consumer" --headless --keys "$work/keys" --max-seconds 5 \
        --frames "$work/$kind/frames" --frame-at 200)
  [ "$out" = "consumer: done" ] || { echo "$kind: printed '$out'"; exit 1; }
  frame=$(ls "$work/$kind/frames"/frame-*.png)
  border=$(pixel "$frame" 5 5)
  middle=$(pixel "$frame" 160 100)
  # 63, 32, 0 in the DAC: 6-bit components widened as the monitor shows them.
  [ "$border" = "FF8200" ] || { echo "$kind: border pixel $border, not FF8200"; exit 1; }
  [ "$middle" = "000000" ] || { echo "$kind: middle pixel $middle, not 000000"; exit 1; }
  echo "$kind: ok"
done
