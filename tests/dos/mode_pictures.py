#!/usr/bin/env python3
"""Takes the picture of every step of MODES.COM as an emulator shows it:
QEMU (its monitor's screendump) booted from the test image, DOSBox (its
own screenshot) under an X display, or Bochs booted from the test image in
its window under an X display (the window's picture as the X server holds
it). The program holds each step until a key; the picture is taken, then
the key is sent. Pictures go to OUT_DIR as NAME.ppm (QEMU, Bochs) or
NAME.png (DOSBox), NAME as the program names the step.
Usage: mode_pictures.py qemu|dosbox|bochs DOS_BUILD_DIR OUT_DIR"""
import os
import re
import signal
import socket
import subprocess
import sys
import time

STEPS = 64  # 8 modes, 8 steps each
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def console_steps(e9_path):
    """The step names printed so far, from the stand-in DOS's E9 records."""
    try:
        text = open(e9_path, "rb").read().decode("latin-1")
    except FileNotFoundError:
        return []
    console = bytearray()
    for m in re.finditer(r"@@T ?([0-9a-fA-F]*)\n", text):
        console += bytes.fromhex(m.group(1))
    return re.findall(r"step (\S+)\n", console.decode("latin-1").replace("\r", ""))


class Monitor:
    def __init__(self, path):
        for _ in range(100):
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.connect(path)
                break
            except OSError:
                time.sleep(0.1)
        else:
            raise SystemExit("mode_pictures: no QEMU monitor")
        self.read_prompt()

    def read_prompt(self):
        data = b""
        while not data.endswith(b"(qemu) "):
            chunk = self.sock.recv(4096)
            if not chunk:
                raise SystemExit("mode_pictures: the monitor closed")
            data += chunk

    def command(self, text):
        self.sock.sendall(text.encode() + b"\n")
        self.read_prompt()


def wait_for(predicate, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        if predicate():
            return
        time.sleep(0.05)
    raise SystemExit(f"mode_pictures: {what}")


def qemu(dos, out):
    work = os.path.join(out, "run")
    os.makedirs(work, exist_ok=True)
    image, e9, sock = (os.path.join(work, n) for n in ("boot.img", "e9.out", "monitor.sock"))
    key = os.path.join(work, "MODES.KEY")
    open(key, "wb").close()
    boot = os.path.join(dos, "boot")
    subprocess.run([sys.executable, os.path.join(HERE, "boot", "make_image.py"),
                    os.path.join(boot, "dos_boot_sector.bin"), os.path.join(boot, "dos_standin.bin"), image,
                    os.path.join(dos, "MODES.COM"), key], check=True)
    for p in (e9, sock):
        if os.path.exists(p):
            os.remove(p)
    vm = subprocess.Popen(["qemu-system-i386", "-accel", "tcg", "-m", "32", "-vga", "std", "-display", "none",
                           "-drive", f"file={image},if=ide,format=raw", "-boot", "c", "-no-reboot",
                           "-debugcon", f"file:{e9}", "-global", "isa-debugcon.iobase=0xe9",
                           "-device", "isa-debug-exit,iobase=0xf4,iosize=0x01",
                           "-monitor", f"unix:{sock},server,nowait"],
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        mon = Monitor(sock)
        for n in range(STEPS):
            wait_for(lambda: len(console_steps(e9)) > n, 60, f"step {n} never came")
            name = console_steps(e9)[n]
            time.sleep(0.1)  # a refresh or two of QEMU's own display
            mon.command(f"screendump {os.path.join(out, name)}.ppm")
            mon.command("sendkey spc")
        vm.wait(timeout=60)
    finally:
        if vm.poll() is None:
            vm.kill()


def start_xvfb(work):
    """An X server of its own: (its process, its display number). One that
    names no display, has ended or does not answer (it happens now and then
    with many starting side by side) is started again, three times in all;
    what the servers say goes to work/xvfb.log."""
    log_name = os.path.join(work, "xvfb.log")
    for _ in range(3):
        read_fd, write_fd = os.pipe()
        with open(log_name, "ab") as log:
            # -noreset: no reset (which refuses connections) when a client
            # such as DOSBox's SDL, which opens the display twice, leaves it
            # a moment.
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "800x600x24",
                                     "-nolisten", "tcp", "-noreset"],
                                    pass_fds=(write_fd,), stdout=log, stderr=log)
        os.close(write_fd)
        display = os.read(read_fd, 64).decode().strip()
        os.close(read_fd)
        if display and xvfb.poll() is None and subprocess.run(
                ["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=":" + display),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
            return xvfb, display
        xvfb.kill()
        xvfb.wait()
    raise SystemExit(f"mode_pictures: no X server answered (see {log_name})")


def find_window(env, *search):
    """The first window xdotool's search finds, waited for."""
    end = time.time() + 30
    while time.time() < end:
        found = subprocess.run(["xdotool", "search", *search], env=env, capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    raise SystemExit(f"mode_pictures: no window of {' '.join(search)}")


def dosbox(dos, out):
    """DOSBox in a window on a display of its own (Xvfb), as the player has
    it; its screenshot key (Ctrl+F5) writes the picture it renders, pixel
    for pixel, to its capture folder."""
    work = os.path.join(out, "run")
    c = os.path.join(work, "c")
    captures = os.path.join(work, "capture")
    os.makedirs(c, exist_ok=True)
    os.makedirs(captures, exist_ok=True)
    subprocess.run(["cp", os.path.join(dos, "MODES.COM"), c], check=True)
    step_file = os.path.join(c, "STEP.TXT")
    xvfb, display = start_xvfb(work)
    env = dict(os.environ, DISPLAY=":" + display, DOSBOX_WINDOW="1")
    box = subprocess.Popen(["bash", os.path.join(ROOT, "scripts", "dosbox_run.sh"), c, "120", "max",
                            "MODES.COM S > MODES.OUT"], cwd=work, env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    shown = []  # the steps seen in STEP.TXT, in order

    def next_step():
        try:
            name = open(step_file, "rb").read().decode("latin-1").strip()
        except FileNotFoundError:
            return False
        if name and (not shown or shown[-1] != name):
            shown.append(name)
            return True
        return False

    def tool(*args):
        subprocess.run(["xdotool", *args], env=env, check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    try:
        window = find_window(env, "--name", "DOSBox")
        tool("windowfocus", window)
        for n in range(STEPS):
            wait_for(next_step, 60, f"step {n} never came")
            name = shown[-1]
            time.sleep(0.3)  # a few of DOSBox's refreshes
            before = set(os.listdir(captures))
            tool("key", "--window", window, "ctrl+F5")
            wait_for(lambda: set(os.listdir(captures)) - before, 10, f"no screenshot of {name}")
            shot = sorted(set(os.listdir(captures)) - before)[0]
            time.sleep(0.1)
            os.replace(os.path.join(captures, shot), os.path.join(out, name + ".png"))
            tool("key", "--window", window, "space")
        box.wait(timeout=60)
    finally:
        if box.poll() is None:
            box.kill()
        xvfb.kill()


# Bochs's window: a bar of buttons above the screen, a status line below.
BOCHS_BAR, BOCHS_STATUS = 32, 18


def bochs_screen(env, window):
    """The screen part of Bochs's window as the X server shows it (PPM
    bytes), or None when the window cannot be read."""
    grab = subprocess.run(["import", "-window", window, "ppm:-"], env=env, capture_output=True, timeout=30)
    if grab.returncode:
        return None
    crop = subprocess.run(["convert", "ppm:-", "-chop", f"0x{BOCHS_BAR}", "-gravity", "South", "-chop",
                           f"0x{BOCHS_STATUS}", "-depth", "8", "ppm:-"],
                          input=grab.stdout, capture_output=True, timeout=30)
    return crop.stdout if crop.returncode == 0 and crop.stdout else None


def bochs(dos, out):
    """Bochs booted from the test image in a window on a display of its own
    (Xvfb), redrawing its screen 30 times a second. Once a step is up, the
    screen is taken until three takes over a third of a second (ten
    redraws) agree and differ from the step before's: a take soon after the
    step may still hold an earlier picture, when Bochs has not run since."""
    work = os.path.join(out, "run")
    os.makedirs(work, exist_ok=True)
    key = os.path.join(work, "MODES.KEY")
    open(key, "wb").close()
    e9 = os.path.join(work, "e9.out")
    if os.path.exists(e9):
        os.remove(e9)
    xvfb, display = start_xvfb(work)
    env = dict(os.environ, DISPLAY=":" + display, BOCHS_WINDOW="1")
    vm = subprocess.Popen(["bash", os.path.join(HERE, "boot_run.sh"), "bochs", work, "300",
                           os.path.join(dos, "MODES.COM"), key], env=env, start_new_session=True,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = find_window(env, "--class", "bochs")  # its title is not searched by name
        before = None
        for n in range(STEPS):
            wait_for(lambda: len(console_steps(e9)) > n, 60, f"step {n} never came")
            name = console_steps(e9)[n]
            taken = []

            def settled():
                time.sleep(0.15)
                taken.append(bochs_screen(env, window))
                last = taken[-3:]
                return len(last) == 3 and last[0] is not None and last.count(last[0]) == 3 and last[0] != before

            wait_for(settled, 30, f"Bochs's screen of {name} never settled")
            before = taken[-1]
            open(os.path.join(out, name + ".ppm"), "wb").write(before)
            subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "space"], env=env, check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        if vm.wait(timeout=120):
            raise SystemExit("mode_pictures: MODES.COM did not finish on Bochs")
    finally:
        if vm.poll() is None:
            os.killpg(vm.pid, signal.SIGTERM)
            vm.wait()
        xvfb.kill()


def main():
    machine, dos, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    if machine == "qemu":
        qemu(os.path.abspath(dos), os.path.abspath(out))
    elif machine == "dosbox":
        dosbox(os.path.abspath(dos), os.path.abspath(out))
    elif machine == "bochs":
        bochs(os.path.abspath(dos), os.path.abspath(out))
    else:
        raise SystemExit(f"mode_pictures: no machine {machine}")


if __name__ == "__main__":
    main()
