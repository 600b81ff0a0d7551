#!/usr/bin/env bash
# The DOS release archive, BUMTOR.ZIP: the game (BUMTOR.COM), its pictures,
# a README.TXT in DOS line ends, and dosbox.conf, which runs the game in
# DOSBox at 6,000 cycles (the speed at which it holds 70 frames a second)
# from the folder the archive is unpacked in:
#   unzip BUMTOR.ZIP -d bumtor && cd bumtor && dosbox -conf dosbox.conf
#   dos_release.sh DOS_BUILD_DIR GAME_DATA_DIR OUT.ZIP
set -euo pipefail
dos=$1 data=$2 out=$(realpath -m "$3")
here=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(bumtor VERSION \([0-9.]*\) .*/\1/p' "$here/CMakeLists.txt")
for file in "$dos/BUMTOR.COM" "$data/bumtor.spr" "$data/buback.pcx"; do
  [ -s "$file" ] || { echo "dos_release.sh: no $file (build the dos preset and the game's data first)" >&2; exit 1; }
done
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$dos/BUMTOR.COM" "$data/bumtor.spr" "$data/buback.pcx" "$stage/"
# DOS reads CR LF; the README is written with LF here and turned.
sed 's/$/\r/' >"$stage/README.TXT" <<TEXT
BUMTOR $version - a reaction game for a 386 with a VGA

Targets pop out of nine holes laid out like the numeric keypad. Strike a
target while it is up with the key in the same place: 7 8 9 the back row,
4 5 6 the middle, 1 2 3 the front (or Q W E / A S D / Z X C). Space starts
the game, Esc ends it. A game lasts 60 seconds.

ON A DOS PC: copy BUMTOR.COM, BUMTOR.SPR and BUBACK.PCX into one folder
and run BUMTOR.COM there. It needs a 386 or better, a VGA, DOS 2 or later
and about 300 KiB of free conventional memory. The best score is kept in
HISCORE.DAT in the same folder.

IN DOSBOX: in the folder this archive was unpacked in, run
    dosbox -conf dosbox.conf
which mounts that folder as C: and starts the game at 6,000 cycles, the
speed of a 386DX at 33 MHz, at which it holds 70 frames a second. After the
game DOSBox stays at the prompt with the score box: type EXIT to leave.
TEXT
cat >"$stage/dosbox.conf" <<'CONF'
# DOSBox configuration for BUMTOR: start DOSBox in the unpacked folder with
#   dosbox -conf dosbox.conf
[sdl]
autolock=false
[dosbox]
machine=vgaonly
[cpu]
core=normal
cputype=386
cycles=fixed 6000
[speaker]
pcspeaker=true
[autoexec]
mount c .
c:
BUMTOR.COM
CONF
rm -f "$out"
mkdir -p "$(dirname "$out")"
(cd "$stage" && cmake -E tar cf "$out" --format=zip --mtime="2027-01-04 00:00:00" \
   BUMTOR.COM bumtor.spr buback.pcx README.TXT dosbox.conf)
echo "$out: $(cd "$stage" && ls | tr '\n' ' ')"
