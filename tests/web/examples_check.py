#!/usr/bin/python3
"""Plays the web pages of the key events and timer examples in headless
Chromium against the same examples built for the stand-in:

1. Each, run unpaced with a key script, writes on its console exactly what
   the stand-in's headless run of it writes: ten instant taps of Space all
   seen through the latch and the queue and the typed text for the key
   events; each rate within 0.5% and the BIOS's tick at its own for the
   timer.
2. The key events page, paced, with real key events from the browser: ten
   instant taps of Space are all seen, A S D arrive as A S D and as text.

  examples_check.py --pages DIR --native DIR

Without the pages it is skipped (status 77), or fails when
BUM_CROSS_REQUIRED=1.

Chromium is driven as tests/web/web_check.py drives it.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium_page import check, run_checks, skipped  # noqa: E402
from web_check import NATIVE_EPOCH  # noqa: E402


def tap_script():
    lines = []
    for i in range(10):
        ms = 300 + 50 * i
        lines += ["%d down Space" % ms, "%d up Space" % ms]
    lines += ["900 down LShift", "910 tap H", "1000 up LShift", "1100 tap I", "1200 tap Backspace",
              "1300 tap A", "1400 tap S", "1500 tap D", "2000 down Esc"]
    return "\n".join(lines) + "\n"


def native(native_dir, work, name, keys_text):
    keys = os.path.join(work, name + ".keys")
    with open(keys, "w") as f:
        f.write(keys_text)
    r = subprocess.run([os.path.join(native_dir, name), "--headless", "--max-seconds", "60",
                        "--folder", work, "--keys", keys], capture_output=True, timeout=120)
    check(r.returncode == 0, "%s on the stand-in: status %d: %s" % (name, r.returncode, r.stderr.decode()))
    return r.stdout.decode()


def page_run(page, run, timeout):
    check(page.eval("hostPage.start(%s)" % json.dumps(run)), "the page did not start the program")
    page.wait_for("hostPage.state == 'ended'", timeout, "the program to end")
    return page.eval("({status: hostPage.exitStatus, console: hostPage.console})")


def unpaced_as_native(page, base, native_dir, work, name, keys_text):
    want = native(native_dir, work, name, keys_text)
    page.goto("%s/%s/index.html?test" % (base, name))
    got = page_run(page, {"unpaced": True, "epoch": NATIVE_EPOCH, "keys": keys_text}, 120)
    check(got["status"] == 0, "%s: the page's run ended with status %s" % (name, got["status"]))
    check(got["console"] == want, "%s: the page wrote %r, the stand-in %r" % (name, got["console"], want))
    print("%s: the page writes what the stand-in writes" % name)
    return want


def rates_hold(console):
    for hz in (70, 140, 1000):
        m = re.search(r"^%d Hz: (\d+) calls in (\d+) cycles, [\d.]+ Hz; BIOS (\d+) ticks" % hz, console, re.M)
        check(m is not None, "no line for %d Hz in %r" % (hz, console))
        calls, seconds, ticks = int(m.group(1)), int(m.group(2)) / 1193182.0, int(m.group(3))
        check(seconds >= 10 and abs(calls / seconds - hz) <= hz * 0.005,
              "%d Hz: %.3f Hz over %.3f s" % (hz, calls / seconds, seconds))
        check(abs(ticks - seconds * 18.2065) <= 1.5, "%d Hz: the BIOS's tick %d in %.3f s" % (hz, ticks, seconds))
    print("timer: 70, 140 and 1000 Hz within 0.5%, the BIOS's tick at 18.2 Hz")


def paced_keys(page, base):
    page.goto("%s/key_events/index.html?test" % base)
    check(page.eval("hostPage.start(%s)" % json.dumps({"epoch": NATIVE_EPOCH})), "the page did not start")
    page.wait_for("hostPage.state == 'running'", 30, "the paced run to start")
    time.sleep(1.0)
    for _ in range(10):  # each tap's press and release back to back
        page.key("Space", True)
        page.key("Space", False)
        time.sleep(0.15)
    for code in ("KeyA", "KeyS", "KeyD"):
        page.press(code, 0.08)
        time.sleep(0.1)
    page.press("Escape", 0.2)
    page.wait_for("hostPage.state == 'ended'", 30, "the paced run to end")
    console = page.eval("hostPage.console")
    check(re.search(r"^space: held \d+ latched 10 queued 10$", console, re.M) is not None,
          "paced: not every tap seen: %r" % console)
    check(re.search(r"^typed: .*asd$", console, re.M) is not None, "paced: asd not typed: %r" % console)
    check("\nkeys: 1e 1f 20 \n" in console, "paced: A S D not seen as A S D: %r" % console)
    print("key events, paced in the page: 10 taps seen, asd typed, A is A")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pages", required=True, help="the web build's examples folder")
    parser.add_argument("--native", required=True, help="the stand-in build's examples folder")
    opts = parser.parse_args()
    if not all(os.path.exists(os.path.join(opts.pages, name, "index.html")) for name in ("key_events", "timer")):
        return skipped("no example pages in %s (cmake --preset web && cmake --build --preset web)" % opts.pages)

    def checks(page, base, work):
        console = unpaced_as_native(page, base, opts.native, work, "key_events", tap_script())
        check("space: held 0 latched 10 queued 10\n" in console, "unpaced taps: %r" % console)
        rates_hold(unpaced_as_native(page, base, opts.native, work, "timer", ""))
        paced_keys(page, base)
    return run_checks("web examples check", opts.pages, 800, 700, checks)


if __name__ == "__main__":
    sys.exit(main())
