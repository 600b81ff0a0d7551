#!/usr/bin/env bash
# The DOS programs on full disks in DOSBox: small tmpfs folders mounted as
# DOS drives, filled up. DOSBox takes bytes for such a drive into its cache
# and reports every write done, so what is on the disk afterwards is what
# counts:
#   D: full, no "hiscore.dat": SAVECHK.COM's save leaves no file behind
#   E: full, "hiscore.dat" holding 5: the save changes it in place, to 12
#   F: the game's data and 64 KiB free: CONFORM.COM says its dump could not
#      be written, ends with status 3 and leaves no part of it
# Mounting needs the superuser: without, or where no mount can be made, it
# is skipped (status 77). It runs in a mount namespace of its own, so that
# nothing stays mounted whatever ends it.
# Usage: full_disk_check.sh DOS_BUILD GAME_DATA WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1") data=$(realpath "$2") work=$(realpath -m "$3")
if [ "${BUM_IN_MOUNT_NAMESPACE:-0}" != 1 ]; then
  [ "$(id -u)" = 0 ] || { echo "skipped: mounting a small tmpfs needs the superuser"; exit 77; }
  unshare --mount --propagation private true 2> /dev/null || { echo "skipped: no mount namespace can be made here"; exit 77; }
  BUM_IN_MOUNT_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
rm -rf "$work"
mkdir -p "$work/c" "$work/none" "$work/kept" "$work/dump"
cp "$build/SAVECHK.COM" "$build/CONFORM.COM" "$work/c/"
# tmpfs_at DIR KIB: a tmpfs of KIB KiB at DIR.
tmpfs_at() {
  mount -t tmpfs -o "size=${2}k" tmpfs "$1" || { echo "skipped: no tmpfs could be mounted"; exit 77; }
}
tmpfs_at "$work/none" 64
tmpfs_at "$work/kept" 64
tmpfs_at "$work/dump" 192
printf '\005' > "$work/kept/HISCORE.DAT"
cp "$data/bumtor.spr" "$work/dump/BUMTOR.SPR"
cp "$data/buback.pcx" "$work/dump/BUBACK.PCX"
head -c 1M /dev/zero > "$work/none/FILL" 2> /dev/null || true
head -c 1M /dev/zero > "$work/kept/FILL" 2> /dev/null || true
avail=$(df -B1 --output=avail "$work/dump" | tail -1)
head -c $((avail - 65536)) /dev/zero > "$work/dump/FILL"
bash "$here/../../scripts/dosbox_run.sh" "$work/c" 120 max \
  "mount d $work/none" "mount e $work/kept" "mount f $work/dump" \
  'd:' 'c:\SAVECHK.COM' 'e:' 'c:\SAVECHK.COM' \
  'f:' 'c:\CONFORM.COM > c:\CONFORM.OUT' 'if errorlevel 3 echo 3 > c:\STATUS3.TXT' 'if errorlevel 4 echo 4 > c:\STATUS4.TXT' 'c:' ||
  { echo "DOSBox did not finish the full-disk runs"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
[ -z "$(find "$work/none" -iname hiscore.dat)" ] || fail "a full disk: the save left $(stat -c %s "$work"/none/[Hh][Ii]*) byte(s) behind"
[ "$(od -An -tu1 "$work/kept/HISCORE.DAT" | tr -d ' ')" = 12 ] || fail "a full disk with hiscore.dat: it was not changed in place to 12"
tr -d '\r' < "$work/c/CONFORM.OUT"
grep -q 'writing CONFORM.DMP failed' "$work/c/CONFORM.OUT" || fail "the conformance run did not say its dump failed"
[ -s "$work/c/STATUS3.TXT" ] && [ ! -s "$work/c/STATUS4.TXT" ] || fail "the conformance run did not end with status 3"
[ -z "$(find "$work/dump" -iname 'conform.dmp')" ] || fail "a truncated CONFORM.DMP of $(stat -c %s "$work"/dump/[Cc][Oo]*.[Dd]*) bytes stayed"
[ -z "$(find "$work/dump" -iname 'conf?.*')" ] || fail "the conformance run's pictures stayed"
[ "$status" = 0 ] && echo "full disks: no hiscore.dat made, one changed in place, no CONFORM.DMP left"
exit "$status"
