#!/usr/bin/python3
"""The sound table's page in headless Chromium: the page makes no sound
until a key lets it; after the first key its Web Audio context runs and the
table is heard (buffers of the card's sound played, loud enough) to its end,
where the program says the card is quiet again. Then the sound board
example's page: three effects struck on its keys are heard.

  web_sound_check.py --pages DIR   (DIR/sound_table/index.html)

Chromium is driven as tests/web/web_check.py drives it.
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from chromium_page import check, run_checks  # noqa: E402


def digit(page, n):
    """The key n of the top row, pressed and let go."""
    for kind in ("keyDown", "keyUp"):
        params = {"type": kind, "code": "Digit%d" % n, "key": str(n),
                  "windowsVirtualKeyCode": 48 + n, "nativeVirtualKeyCode": 48 + n}
        if kind == "keyDown":
            params["text"] = str(n)
        page.call("Input.dispatchKeyEvent", **params)
        time.sleep(0.05)


def board(page, base):
    """The sound board example: three effects struck at once are heard."""
    page.goto(base + "/sound_board/index.html?test")
    check(page.eval("hostPage.start({})"), "the page did not start the sound board")
    time.sleep(0.5)
    for n in (1, 2, 3):
        digit(page, n)
    page.wait_for("globalThis.bumvgaSound && globalThis.bumvgaSound.heard > 44100 * 0.3", 10,
                  "the effects to be heard")
    loudest = page.eval("globalThis.bumvgaSound.loudest")
    check(loudest > 0.1, "the effects' loudest %.2f" % loudest)
    page.press("Escape", 0.1)
    page.wait_for("hostPage.state == 'ended'", 10, "the sound board to end")
    check(not page.errors, "page errors: %s" % page.errors)
    print("web sound: the sound board's effects heard, the loudest %.2f" % loudest)


def table(page, base):
    """The sound table: silent until a key, then heard to its end."""
    page.goto(base + "/sound_table/index.html?test")
    before = page.eval("globalThis.bumvgaSound ? (globalThis.bumvgaSound.context ? "
                       "globalThis.bumvgaSound.context.state : 'none') : 'none'")
    check(before != "running", "Web Audio ran before any key (%s)" % before)
    check(page.eval("hostPage.start({})"), "the page did not start the program")
    page.press("Space", 0.05)
    page.wait_for("globalThis.bumvgaSound && globalThis.bumvgaSound.context &&"
                  " globalThis.bumvgaSound.context.state == 'running'", 10, "Web Audio to run after a key")
    page.wait_for("hostPage.state == 'ended'", 30, "the table to end")
    result = page.eval("({status: hostPage.exitStatus, console: hostPage.console,"
                       " heard: globalThis.bumvgaSound.heard, loudest: globalThis.bumvgaSound.loudest})")
    check(result["status"] == 0, "the program ended with status %s" % result["status"])
    check("card A220 I5 D1, from BLASTER" in result["console"] and "card quiet" in result["console"],
          "the program wrote %r" % result["console"])
    # The table sounds for some 1.8 s of its 2.5; the key came within its first moments.
    heard_s = result["heard"] / 44100.0
    check(heard_s >= 1.0 and result["loudest"] > 0.1,
          "heard %.2f s of sound, the loudest %.2f" % (heard_s, result["loudest"]))
    check(not page.errors, "page errors: %s" % page.errors)
    print("web sound: Web Audio running after the first key; %.2f s heard, the loudest %.2f"
          % (heard_s, result["loudest"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pages", required=True)
    opts = parser.parse_args()

    def checks(page, base, work):
        table(page, base)
        board(page, base)
    return run_checks("web sound check", opts.pages, 800, 600, checks)


if __name__ == "__main__":
    sys.exit(main())
