#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, compiles each installed
# header alone, builds the consumer program against it twice (find_package,
# and pkg-config on a bare compiler line) and once against the tree (by
# add_subdirectory), runs each build headless with Esc held at 300 ms, and
# checks the frame
# shown at 200 ms: orange border, black middle. Then the guide: its first
# program, cut from docs/guide.md as it stands, is built and run the same
# way, and every function the installed headers declare is in its
# reference. The examples the kit carries build from it, and the one that
# reads the kit's art shows the tree's frame.
#   check.sh BUILD_DIR CXX
set -euo pipefail
build=$1
cxx=$2
here=$(cd "$(dirname "$0")" && pwd)
guide="$here/../../docs/guide.md"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# The version the headers give is the package's.
package_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$work/prefix/lib/cmake/bumvga/bumvgaConfigVersion.cmake")
header_version=$(sed -n 's/^#define BUMVGA_VERSION_TEXT "\(.*\)"$/\1/p' "$work/prefix/include/bumvga/version.h")
[ -n "$package_version" ] && [ "$package_version" = "$header_version" ] ||
    { echo "version.h says '$header_version', the package '$package_version'"; exit 1; }

# The reference (Doxygen's, from the headers) is installed beside the guide
# and has every public name of every installed header.
python3 "$here/../../docs/reference/check_reference.py" "$work/prefix/include/bumvga" \
        "$work/prefix/share/doc/bumvga/reference/xml"
[ -s "$work/prefix/share/doc/bumvga/reference/html/index.html" ] || { echo "no reference in share/doc/bumvga/"; exit 1; }

# Every installed header compiles alone, as <bumvga/...> with include/ the
# only include folder.
cmake -S "$here/headers" -B "$work/headers" -DBUMVGA_PREFIX="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/headers" -j 4 >/dev/null || { cmake --build "$work/headers" 2>&1 | grep -m 20 error; exit 1; }
echo "headers alone: ok"

cmake -S "$here" -B "$work/by-cmake" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/by-cmake" >/dev/null

# The same program with the tree taken in by add_subdirectory: the tree's
# paths are its own, not the including project's.
cmake -S "$here" -B "$work/by-subdirectory" -DBUMVGA_SOURCE_DIR="$here/../.." \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/by-subdirectory" -j 4 --target consumer >/dev/null

mkdir -p "$work/by-pkg-config"
flags=$(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags --libs bumvga-host)
# shellcheck disable=SC2086
"$cxx" -O2 "$here/consumer.cpp" -o "$work/by-pkg-config/consumer" $flags

printf '300 down Esc\n' >"$work/keys"
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }
for kind in by-cmake by-subdirectory by-pkg-config; do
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

# The examples the kit carries build from it alone, and the one that reads
# the kit's art shows what the tree's build shows in the tree's data folder.
cmake -S "$work/prefix/share/bumvga/examples" -B "$work/examples" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/examples" -j 4 >/dev/null || { cmake --build "$work/examples" 2>&1 | grep -m 20 error; exit 1; }
printf '1500 down Esc\n' >"$work/examples.keys"
(cd "$work/examples" && ./orientations --headless --keys "$work/examples.keys" --max-seconds 5 \
                                       --frames "$work/examples/kit-frames" --frame-at 1000)
(cd "$build/game-data" && "$build/examples/orientations" --headless --keys "$work/examples.keys" --max-seconds 5 \
                                                         --frames "$work/examples/tree-frames" --frame-at 1000)
cmp "$work/examples/kit-frames"/frame-*.png "$work/examples/tree-frames"/frame-*.png ||
  { echo "the kit's orientations example shows another frame than the tree's"; exit 1; }
echo "the kit's examples: $(find "$work/examples" -maxdepth 1 -type f -perm -u+x | wc -l) built, orientations as in the tree"

# The block after the marker line, between its fences.
mkdir -p "$work/guide"
awk '/<!-- first program/ { armed = 1; next }
     armed && /^```cpp/ { inside = 1; next }
     inside && /^```/ { exit }
     inside { print }' "$guide" >"$work/guide/hello.cpp"
[ -s "$work/guide/hello.cpp" ] || { echo "guide: no first program found"; exit 1; }
# shellcheck disable=SC2086
"$cxx" -O2 -Wall -Wextra -Werror "$work/guide/hello.cpp" -o "$work/guide/hello" $flags
"$work/guide/hello" --headless --keys "$work/keys" --max-seconds 5 --frames "$work/guide/frames" --frame-at 200
frame=$(ls "$work/guide/frames"/frame-*.png)
# Colour 1 of the mode's palette behind, the ball (colour 40) on row 99.
[ "$(pixel "$frame" 0 0)" = "0000AA" ] || { echo "guide: backdrop $(pixel "$frame" 0 0)"; exit 1; }
colours=$(convert "$frame" -crop 320x1+0+99 +repage -unique-colors -format %w info:)
[ "$colours" -ge 2 ] || { echo "guide: no ball on row 99"; exit 1; }
echo "guide program: ok"

# The stand-in's internals (namespace pc_detail) serve its inline fast paths
# and are no part of the reference.
missing=0
while read -r name; do
  grep -q "[ \`]$name(" "$guide" || { echo "guide: $name is not in the reference"; missing=1; }
done < <(find "$work/prefix/include/bumvga" -name '*.h' -exec \
             awk '/^namespace pc_detail/ { hidden = 1 } !hidden { print } /^}  \/\/ namespace pc_detail/ { hidden = 0 }' {} + |
           grep -oE '^(\[\[noreturn\]\] )?(inline )?(const )?[A-Za-z_][A-Za-z0-9_:<>]*\*? \**[a-z_0-9]+\(' |
           sed -E 's/.*[ *]([a-z_0-9]+)\($/\1/' | sort -u)
[ "$missing" = 0 ] || exit 1
echo "guide reference: ok"
