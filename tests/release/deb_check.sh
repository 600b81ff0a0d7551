#!/usr/bin/env bash
# The Debian packages as a user gets them: cpack makes libbumvga-dev and
# bumtor from the build; lintian finds no error in either; dpkg installs
# both into an empty root of its own (its own database, not this
# machine's), where the game plays headless from /usr/games with its
# pictures from /usr/share/bumtor, bumvga-art runs, and a program of
# someone else's builds against the kit's CMake package; then dpkg removes
# both and leaves not one file behind.
#   deb_check.sh BUILD_DIR CXX
set -euo pipefail
build=$(realpath -m "$1")
cxx=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { tail -20 "$work/cpack.log"; exit 1; }
kit=$(ls "$work/packages"/libbumvga-dev_*.deb)
game=$(ls "$work/packages"/bumtor_*.deb)
echo "packages: $(basename "$kit") $(basename "$game")"

# Lintian's errors (E:) fail; its warnings are shown. Its status is 1 for
# errors, 2 when it could not check.
status=0
lintian "$kit" "$game" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'root privileges' "$work/lintian.log" || true
[ "$status" != 2 ] || { echo "lintian could not check the packages"; exit 1; }
if [ "$status" != 0 ] || grep -q '^E: ' "$work/lintian.log"; then echo "lintian reports errors"; exit 1; fi
echo "lintian: no errors"

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
find "$root" -type f | sort >"$work/empty.list"
# The libraries the packages depend on are this machine's, not the root's.
dpkg_root() { dpkg --root="$root" --log="$work/dpkg.log" --force-not-root --force-depends "$@"; }
dpkg_root -i "$kit" "$game" >"$work/dpkg-install.log" 2>&1 || { cat "$work/dpkg-install.log"; exit 1; }
for file in usr/games/bumtor usr/share/bumtor/bumtor.spr usr/share/bumtor/buback.pcx usr/bin/bumvga-art \
            usr/lib/libbumvga.a usr/include/bumvga/bumvga.h usr/lib/cmake/bumvga/bumvgaConfig.cmake \
            usr/share/doc/bumvga/guide.md usr/share/doc/bumvga/reference/html/index.html \
            usr/share/bumvga/examples/CMakeLists.txt usr/share/doc/bumtor/copyright; do
  [ -s "$root/$file" ] || { echo "installed, but no /$file"; exit 1; }
done
echo "installed: $(dpkg --root="$root" -l | grep -c '^ii') packages, $(find "$root/usr" -type f | wc -l) files"

# The game from the root, headless: Space leaves the opening, Esc ends it;
# its box and its best score come out as they do from the build.
printf '500 tap Space\n3000 tap Esc\n' >"$work/keys"
"$root/usr/games/bumtor" --headless --keys "$work/keys" --max-seconds 30 --folder "$work/folder" >"$work/game.out"
grep -q '|______|' "$work/game.out" || { echo "the installed game printed:"; cat "$work/game.out"; exit 1; }
[ -s "$work/folder/hiscore.dat" ] || { echo "the installed game kept no best score"; exit 1; }
echo "the installed game played, its pictures from /usr/share/bumtor"
"$root/usr/bin/bumvga-art" --version | grep -q '^bumvga-art ' || { echo "the installed bumvga-art does not run"; exit 1; }
cmake -S "$here/../consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$root/usr" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/consumer" >/dev/null
printf '300 down Esc\n' >"$work/consumer.keys"
[ "$("$work/consumer/consumer" --headless --keys "$work/consumer.keys" --max-seconds 5)" = "consumer: done" ] ||
  { echo "a program built on the installed kit did not run"; exit 1; }
echo "a program builds and runs on the installed kit"

dpkg_root -r bumtor libbumvga-dev >"$work/dpkg-remove.log" 2>&1 || { cat "$work/dpkg-remove.log"; exit 1; }
left=$(find "$root" -type f ! -path "$root/var/lib/dpkg/*" | sort)
[ -z "$left" ] || { echo "removed, but left behind:"; echo "$left"; exit 1; }
[ -z "$(find "$root/usr" -mindepth 1 2>/dev/null)" ] || { echo "removed, but folders left in /usr:"; find "$root/usr" | head; exit 1; }
echo "removed: nothing left"
