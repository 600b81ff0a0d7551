#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need,
# skipping those already present.
set -euo pipefail
want=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
      libsdl2-dev libx11-dev libpng-dev libgif-dev libgtest-dev libgmock-dev libbenchmark-dev
      libsdl2-image-dev libsdl2-gfx-dev imagemagick netpbm python3-pil xvfb xauth xfonts-base xdotool
      pngquant
      emscripten chromium python3-websocket lld dosbox python3
      bochs bochs-sdl bochsbios vgabios qemu-system-x86 seabios
      doxygen lintian brotli)
case "${1:-}" in
  --play) want=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgif-dev) ;;
  --web) want=(cmake ninja-build g++ pkg-config libpng-dev libgif-dev emscripten python3) ;;
  --dos) want=(cmake ninja-build g++ clang lld pkg-config libsdl2-dev libpng-dev libgif-dev dosbox) ;;
esac
# npm installs DOSBox-X's WebAssembly build for the virtual 8086 check; a
# node from elsewhere may bring its own npm.
if [ -z "${1:-}" ] && ! command -v npm > /dev/null 2>&1; then want+=(npm); fi
missing=()
for p in "${want[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
