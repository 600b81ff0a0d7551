#!/usr/bin/env bash
# The web kit from the installed packages: installs the native build and the
# web build into fresh prefixes, builds the guide's first program (cut from
# docs/guide.md as it stands) on the stand-in from the one and into a web
# page with bumvga_add_web_page from the other (with a plain cmake --build,
# no environment of its own), and has web_page_check.py run the page in
# headless Chromium against the stand-in's frame; the page's store is
# checked with a program of its own (web/store_program.cpp).
#   web_check.sh BUILD_DIR CXX WEB_BUILD_DIR
# Without a web build there it is skipped (status 77), or fails when
# BUM_CROSS_REQUIRED=1.
set -euo pipefail
build=$1
cxx=$2
web=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
guide="$here/../../docs/guide.md"
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
if [ ! -s "$web/CMakeCache.txt" ] || [ ! -s "$web/host/web/libbumvga_host.a" ]; then
  echo "skipped: no web build in $web (cmake --preset web && cmake --build --preset web)"
  [ "${BUM_CROSS_REQUIRED:-0}" = 1 ] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/native" >/dev/null
cmake --install "$web" --prefix "$work/web" >/dev/null
for prefix in native web; do
  [ -s "$work/$prefix/share/doc/bumvga/guide.md" ] || { echo "$prefix: the guide is not installed"; exit 1; }
  python3 "$here/../../docs/reference/check_reference.py" "$work/$prefix/include/bumvga" \
          "$work/$prefix/share/doc/bumvga/reference/xml"
done

# A native build given only the web kit refuses it, saying it is the web kit.
if cmake -S "$here" -B "$work/native-on-web" -DCMAKE_PREFIX_PATH="$work/web" \
         -DCMAKE_CXX_COMPILER="$cxx" >"$work/native-on-web.log" 2>&1; then
  echo "a native build took the web kit"; exit 1
fi
tr -s ' \n' ' ' <"$work/native-on-web.log" | grep -q 'the kit for the web (emscripten), while this project builds for the stand-in PC' ||
  { echo "a native build refused the web kit, but not saying it is the web kit:"; tail -8 "$work/native-on-web.log"; exit 1; }
echo "a native build does not take the web kit, and says it is the web kit"

awk '/<!-- first program/ { armed = 1; next }
     armed && /^```cpp/ { inside = 1; next }
     inside && /^```/ { exit }
     inside { print }' "$guide" >"$work/hello.cpp"
[ -s "$work/hello.cpp" ] || { echo "guide: no first program found"; exit 1; }

flags=$(PKG_CONFIG_PATH="$work/native/lib/pkgconfig" pkg-config --cflags --libs bumvga-host)
# shellcheck disable=SC2086
"$cxx" -O2 "$work/hello.cpp" -o "$work/hello" $flags
printf '2000 down Esc\n' >"$work/keys"
"$work/hello" --headless --keys "$work/keys" --max-seconds 5 --frames "$work/frames" --frame-at 1000

env -u NODE_PATH cmake -S "$here/web" -B "$work/pages" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$work/web" \
    -DPROGRAM="$work/hello.cpp" >/dev/null
env -u NODE_PATH cmake --build "$work/pages" -j 4 >/dev/null

# The examples the web kit carries build from it alone, each a page.
env -u NODE_PATH cmake -S "$work/web/share/bumvga/examples" -B "$work/examples" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$work/web" >/dev/null
env -u NODE_PATH cmake --build "$work/examples" -j 4 >/dev/null
for example in key_events timer mouse joystick scroller; do
  [ -s "$work/examples/$example/index.html" ] && [ -s "$work/examples/$example/$example.wasm" ] ||
    { echo "the web kit's example $example made no page"; exit 1; }
done
echo "the web kit's examples: five pages"

# Debian's python3, which has the websocket module, whatever python3 is first
# on the path.
timeout 240 /usr/bin/python3 "$here/web_page_check.py" --pages "$work/pages" --keys "$work/keys" \
    --frame-at 1000 --frame "$(ls "$work/frames"/frame-*.png)"
