#!/usr/bin/env bash
# Boots a DOS program on an emulated PC through the test boot image
# (tests/dos/boot/) and puts what it printed, the files it wrote and its
# exit status in OUT_DIR (see tests/dos/boot/decode_e9.py).
# Usage: boot_run.sh MACHINE OUT_DIR SECONDS PROGRAM [FILE...]
#   MACHINE: bochs (plain VGA, its VGA BIOS), bochs-cirrus, qemu (std VGA),
#   qemu-cirrus (QEMU boots the image as a hard disk), qemu-sb16 (with a sound
#   card heard into OUT_DIR/sound.wav); QEMU uses KVM where /dev/kvm can be opened (BUM_KVM=0: never).
# Needs the dos preset's build (build/dos/boot/).
# BOCHS_WINDOW=1: Bochs shows its screen in a window on $DISPLAY, redrawn
# 30 times a second (else it runs without one).
set -euo pipefail
cd "$(dirname "$0")/../.."
machine=$1 out=$2 seconds=$3
shift 3
boot=build/dos/boot
mkdir -p "$out"
out=$(cd "$out" && pwd)
image="$out/boot.img" e9="$out/e9.out"
python3 tests/dos/boot/make_image.py "$boot/dos_boot_sector.bin" "$boot/dos_standin.bin" "$image" "$@"
rm -f "$e9"
status=0
case "$machine" in
  bochs | bochs-cirrus)
    video=dummy refresh=
    [ "${BOCHS_WINDOW:-0}" = 1 ] && video=x11 refresh=", update_freq=30"
    if [ "$machine" = bochs ]; then
      vga="vgaromimage: file=/usr/share/bochs/VGABIOS-lgpl-latest
vga: extension=none$refresh"
    else
      vga="vgaromimage: file=/usr/share/vgabios/vgabios.cirrus.bin
vga: extension=cirrus$refresh
pci: enabled=1, chipset=i440fx, slot1=cirrus"
    fi
    cat > "$out/bochsrc" <<CONF
megs: 32
romimage: file=/usr/share/bochs/BIOS-bochs-latest
$vga
floppya: 1_44="$image", status=inserted
boot: floppy
display_library: sdl2
port_e9_hack: enabled=1
magic_break: enabled=1
clock: sync=none, time0=local
log: $out/bochs.log
panic: action=fatal
error: action=report
info: action=ignore
debug: action=ignore
CONF
    # The magic breakpoint at the end stops the run in the debugger, which
    # then reads quit.
    printf 'c\nquit\n' > "$out/bochs.rc"
    # A fault that returns to its instruction fills the log with the same
    # line: the run is stopped once the log is past a few thousand lines.
    SDL_VIDEODRIVER=$video SDL_AUDIODRIVER=dummy timeout -k 5 "$seconds" \
      bochs -q -f "$out/bochsrc" -rc "$out/bochs.rc" < /dev/null > "$e9" 2> "$out/bochs.err" &
    bochs_pid=$!
    while kill -0 "$bochs_pid" 2>/dev/null; do
      if [ "$(stat -c %s "$out/bochs.log" 2>/dev/null || echo 0)" -gt 200000 ]; then
        echo "boot_run: the CPU keeps faulting:"
        sort "$out/bochs.log" | sed 's/^[0-9]*//' | sort | uniq -c | sort -rn | head -3
        kill "$bochs_pid"
        break
      fi
      sleep 0.2
    done
    wait "$bochs_pid" || status=$?
    ;;
  qemu | qemu-cirrus | qemu-sb16)
    vga=std sound=()
    [ "$machine" = qemu-cirrus ] && vga=cirrus
    # qemu-sb16: a sound card, heard into OUT_DIR/sound.wav.
    # Its clock counts instructions (TCG), so that the card plays at the
    # guest's own pace however busy the host is.
    [ "$machine" = qemu-sb16 ] && sound=(-audiodev "wav,id=snd,path=$out/sound.wav" -device sb16,audiodev=snd
                                         -icount shift=3,align=off,sleep=on)
    accel=tcg
    [ "${BUM_KVM:-1}" != 0 ] && [ "$machine" != qemu-sb16 ] && [ -r /dev/kvm ] && [ -w /dev/kvm ] && accel=kvm
    echo "boot_run: QEMU with $accel"
    # BUM_QEMU_KEYS="KEY..." (QEMU's key names): typed over and over, one a
    # quarter second, for the first eight seconds; then Esc until QEMU ends.
    keys=()
    if [ -n "${BUM_QEMU_KEYS:-}" ]; then
      keys=(-monitor "unix:$out/monitor.sock,server=on,wait=off")
      python3 - "$out/monitor.sock" $BUM_QEMU_KEYS <<'PY' &
import socket, sys, time
path, keys = sys.argv[1], sys.argv[2:]
start = time.time()
while time.time() - start < 60:
    try:
        s = socket.socket(socket.AF_UNIX)
        s.connect(path)
        break
    except OSError:
        time.sleep(0.1)
else:
    sys.exit(0)
try:
    i = 0
    while True:
        key = keys[i % len(keys)] if time.time() - start < 8 else "esc"
        s.sendall(("sendkey %s\n" % key).encode())
        i += 1
        time.sleep(0.25)
except OSError:
    pass
PY
    fi
    # isa-debug-exit ends QEMU with status 1 when the DOS writes 0 at F4h.
    timeout -k 5 "$seconds" qemu-system-i386 -accel "$accel" -m 32 -vga "$vga" -display none \
      -drive file="$image",if=ide,format=raw -boot c -no-reboot \
      -debugcon file:"$e9" -global isa-debugcon.iobase=0xe9 \
      -device isa-debug-exit,iobase=0xf4,iosize=0x01 "${sound[@]}" "${keys[@]}" < /dev/null > "$out/qemu.log" 2>&1 || status=$?
    [ "$status" = 1 ] && status=0
    ;;
  *) echo "boot_run: no machine $machine" >&2; exit 2 ;;
esac
[ "$status" = 0 ] || echo "boot_run: $machine ended with status $status"
python3 tests/dos/boot/decode_e9.py "$e9" "$out"
