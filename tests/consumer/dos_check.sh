#!/usr/bin/env bash
# The DOS package as a user has it: the DOS build and the stand-in build are
# installed into fresh prefixes; every installed header of each compiles
# alone; the guide's first program, cut from docs/guide.md as it stands,
# becomes a .COM through the DOS package's toolchain file and find_package,
# and the same through add_subdirectory of the tree; a program too big for
# its segment fails to link, saying so; a native build does not take the
# DOS package. In DOSBox under Xvfb the .COM's
# screen must show what the stand-in's build of the program shows (the
# ball where the animation has it), Esc must end it with status 0, and a
# program's command line and line ends must reach DOS as they should.
#   dos_check.sh DOS_BUILD_DIR NATIVE_BUILD_DIR CXX
# Without a DOS build it is skipped (status 77), or fails when
# BUM_CROSS_REQUIRED=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/cross_run.sh
source "$here/../support/cross_run.sh"
top=$(cd "$here/../.." && pwd)
scripts="$top/scripts"
dos=$(realpath -m "$1")
native=$(realpath -m "$2")
cxx=$3
if [ ! -s "$dos/bumvga-dos-toolchain.cmake" ] || [ ! -s "$dos/libbumvga.a" ]; then
  cross_skip "no DOS build in $dos (cmake --preset dos && cmake --build --preset dos)"
fi
work=$(mktemp -d)
cleanup() {
  cross_stop
  rm -rf "$work"
}
trap cleanup EXIT
toolchain="$work/dos-prefix/lib/cmake/bumvga/bumvga-dos-toolchain.cmake"

echo "== install"
cmake --install "$dos" --prefix "$work/dos-prefix" >/dev/null
cmake --install "$native" --prefix "$work/prefix" >/dev/null
for lib in libbumvga.a libbumvga_pc.a libbumvga_host.a; do
  [ -s "$work/dos-prefix/lib/$lib" ] || { echo "the DOS package has no lib/$lib"; exit 1; }
done

echo "== the reference beside the guide, with every public name of the DOS kit's headers"
[ -s "$work/dos-prefix/share/doc/bumvga/guide.md" ] || { echo "the DOS kit has no guide"; exit 1; }
python3 "$top/docs/reference/check_reference.py" "$work/dos-prefix/include/bumvga" \
        "$work/dos-prefix/share/doc/bumvga/reference/xml"

echo "== every installed header alone"
cmake -S "$here/headers" -B "$work/headers" -G Ninja -DBUMVGA_PREFIX="$work/prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" | grep 'compiled alone'
cmake --build "$work/headers" -j 4 >/dev/null || { cmake --build "$work/headers" | grep -m 20 error; exit 1; }
echo "stand-in prefix: ok"
cmake -S "$here/headers" -B "$work/dos-headers" -G Ninja -DBUMVGA_PREFIX="$work/dos-prefix" \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" | grep 'compiled alone'
cmake --build "$work/dos-headers" -j 4 >/dev/null || { cmake --build "$work/dos-headers" | grep -m 20 error; exit 1; }
echo "DOS prefix: ok"

echo "== the guide's first program"
awk '/<!-- first program/ { armed = 1; next }
     armed && /^```cpp/ { inside = 1; next }
     inside && /^```/ { exit }
     inside { print }' "$top/docs/guide.md" >"$work/hello.cpp"
[ -s "$work/hello.cpp" ] || { echo "guide: no first program found"; exit 1; }
cmake -S "$here/dos" -B "$work/by-package" -G Ninja -DGUIDE_PROGRAM="$work/hello.cpp" \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/by-package" -j 4 >/dev/null
echo "by find_package: hello.COM, $(stat -c %s "$work/by-package/hello.COM") bytes"
cmake -S "$here/dos" -B "$work/by-subdirectory" -G Ninja -DGUIDE_PROGRAM="$work/hello.cpp" \
      -DBUMVGA_SOURCE_DIR="$top" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/dos-toolchain.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/by-subdirectory" -j 4 --target hello >/dev/null
cmp "$work/by-package/hello.COM" "$work/by-subdirectory/hello.COM" ||
  { echo "add_subdirectory made another hello.COM than the package"; exit 1; }
echo "by add_subdirectory: the same bytes"
if cmake --build "$work/by-package" --target too_big >"$work/too_big.log" 2>&1; then
  echo "a program of 60,000 bytes of data linked into one segment"; exit 1
fi
grep -q 'the program does not fit its 64 KiB segment' "$work/too_big.log" ||
  { echo "too_big did not link, but not for its size:"; tail -5 "$work/too_big.log"; exit 1; }
echo "too big: the program does not fit its 64 KiB segment"
# A native build given only the DOS prefix does not take the DOS package.
if cmake -S "$here" -B "$work/native-on-dos" -DCMAKE_PREFIX_PATH="$work/dos-prefix" \
         -DCMAKE_CXX_COMPILER="$cxx" >"$work/native-on-dos.log" 2>&1; then
  echo "a native build took the DOS package"; exit 1
fi
grep -q 'the kit for DOS (16-bit .COM programs), while this project builds for the stand-in PC' "$work/native-on-dos.log" ||
  { echo "a native build refused the DOS package, but not saying it is the DOS kit:"; tail -8 "$work/native-on-dos.log"; exit 1; }
echo "a native build does not take the DOS package, and says it is the DOS kit"
# Neither kit installs over the other: the install stops before its first
# file, naming both, and the prefix's kit is left as it was.
sum_before=$(find "$work/prefix" -type f -exec md5sum {} + | sort | md5sum)
for pair in "$dos:$work/prefix" "$native:$work/dos-prefix"; do
  if cmake --install "${pair%%:*}" --prefix "${pair#*:}" >"$work/over.log" 2>&1; then
    echo "a kit installed over another machine's (${pair#*:})"; exit 1
  fi
  # CMake wraps the message's lines.
  tr -s ' \n' ' ' <"$work/over.log" >"$work/over.line"
  grep -q "already holds another of bumvga's kits, the kit for .*; this is the kit for .*: install each kit to a prefix of its own" "$work/over.line" ||
    { echo "an install over another kit failed, but not naming both:"; tail -5 "$work/over.log"; exit 1; }
done
[ "$(find "$work/prefix" -type f -exec md5sum {} + | sort | md5sum)" = "$sum_before" ] ||
  { echo "the refused install changed the native kit"; exit 1; }
echo "neither kit installs over the other:$(grep -o " holds another[^:]*" "$work/over.line")"

echo "== the kit's examples"
cmake -S "$work/dos-prefix/share/bumvga/examples" -B "$work/examples" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/examples" -j 4 >/dev/null || { cmake --build "$work/examples" | grep -m 20 error; exit 1; }
echo "built from the DOS kit alone: $(cd "$work/examples" && ls ./*.COM | tr '\n' ' ')"

echo "== the stand-in's frame"
flags=$(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags --libs bumvga-host)
# shellcheck disable=SC2086
"$cxx" -O2 "$work/hello.cpp" -o "$work/hello" $flags
printf '300 down Esc\n' >"$work/keys"
"$work/hello" --headless --keys "$work/keys" --max-seconds 5 --frames "$work/standin" --frame-at 200
standin=$(ls "$work/standin"/frame-*.png)

echo "== DOSBox under Xvfb"
run="$work/run"
mkdir -p "$run"
cp "$work/by-package/hello.COM" "$run/HELLO.COM"
cp "$work/by-package/lines.COM" "$run/LINES.COM"
cp "$work/by-package/c_main.COM" "$run/C_MAIN.COM"
cp "$work/by-package/needs.COM" "$run/NEEDS.COM"
cross_xvfb 800x600
DOSBOX_WINDOW=1 bash "$scripts/dosbox_run.sh" "$run" 60 max \
  'LINES.COM one "two words"  three > LINES.OUT' \
  'C_MAIN.COM > C_MAIN.OUT' \
  'if errorlevel 7 echo 7 > C_MAIN.ST' \
  'NEEDS.COM > NEEDS1.OUT' \
  'if errorlevel 5 echo 5 > NEEDS1.ST' \
  'echo data > NEEDS.DAT' \
  'NEEDS.COM > NEEDS2.OUT' \
  'if errorlevel 1 echo failed > NEEDS2.ST' \
  'HELLO.COM > HELLO.OUT' \
  'if errorlevel 1 echo failed > HELLO.ST' &
cross_pid=$!
window=$(cross_window 'Program: *HELLO' 100)
[ -n "$window" ] || { echo "no DOSBox window running HELLO.COM"; exit 1; }
xdotool windowfocus "$window" 2>/dev/null || true
sleep 1

# The stand-in's frame and DOSBox's screen, compared colour for colour
# (tests/consumer/same_frame.py): the ball where the stand-in shows
# it, in its rows and colours, with its left edge wherever the animation
# has got to. A screen caught while DOSBox redraws may differ: up to five.
convert "$standin" -depth 8 rgb:"$work/standin.rgb"
matched=0
for shot in 1 2 3 4 5; do
  import -window "$window" "$work/shot.png"
  convert "$work/shot.png" -sample '320x200!' -depth 8 rgb:"$work/dos.rgb"
  if verdict=$(python3 "$here/same_frame.py" "$work/standin.rgb" "$work/dos.rgb"); then
    matched=1
    break
  fi
  echo "shot $shot: $verdict"
  sleep 0.3
done
[ "$matched" = 1 ] || { cp "$work/standin.rgb" "$work/dos.rgb" "$work/shot.png" "${BUM_KEEP:-$work}/"; echo "DOSBox does not show the stand-in's frame"; exit 1; }
echo "DOSBox shows the stand-in's frame: $verdict"
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
for _ in $(seq 100); do kill -0 "$cross_pid" 2>/dev/null || break; sleep 0.1; done
wait "$cross_pid" || { echo "DOSBox did not end"; exit 1; }
cross_pid=""
# DOSBox's shell makes the redirection's file whether or not the test holds.
! grep -q failed "$run/HELLO.ST" 2>/dev/null || { echo "HELLO.COM ended with an error status"; exit 1; }
echo "Esc ended HELLO.COM with status 0"

printf '4 arguments\r\nLINES.COM\r\n[one]\r\n[two words]\r\n[three]\r\nends in null\r\nbare\r\nafter cr\r\n\r\nlast' >"$work/lines.want"
cmp "$work/lines.want" "$run/LINES.OUT" ||
  { echo "LINES.COM printed:"; od -c "$run/LINES.OUT" | head -20; exit 1; }
echo "command line and line ends: ok"
grep -q 7 "$run/C_MAIN.ST" 2>/dev/null && [ "$(tr -d '\r' <"$run/C_MAIN.OUT")" = "c main" ] ||
  { echo "extern \"C\" main did not run or did not give status 7"; exit 1; }
echo "extern \"C\" main: ok"
grep -q 5 "$run/NEEDS1.ST" 2>/dev/null &&
  [ "$(tr -d '\r' <"$run/NEEDS1.OUT")" = "needs: NEEDS.DAT is missing (looked in the current folder)" ] ||
  { echo "without its data file NEEDS.COM printed '$(tr -d '\r' <"$run/NEEDS1.OUT")'"; exit 1; }
! grep -q failed "$run/NEEDS2.ST" 2>/dev/null && [ "$(tr -d '\r' <"$run/NEEDS2.OUT")" = started ] ||
  { echo "with its data file NEEDS.COM printed '$(tr -d '\r' <"$run/NEEDS2.OUT")'"; exit 1; }
echo "a missing data file: one line and status 5; there, the program starts"
