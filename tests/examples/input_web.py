#!/usr/bin/python3
"""The mouse and joystick examples' web pages in headless Chromium, run as a
player runs them (paced, real input events):

1. mouse/: the DevTools protocol's mouse clicks a pixel of the canvas with
   the left button and another with the right, then touches a third; Esc
   ends the program, which must have printed each press and release at its
   pixel (mouse_log_check.py).
2. joystick/: with no gamepad it says "no joystick"; with a gamepad that the
   Gamepad API reports (one of the page's own, since a headless browser has
   none), held at the centre and then pushed right and up with its first
   button down, it prints that reading.

  input_web.py --build WEB_BUILD_DIR
"""
import argparse
import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "web"))
from chromium_page import check, run_checks  # noqa: E402

PAD = ("window.pad = {connected: true, axes: [0, 0], buttons: [{pressed: false}, {pressed: false}]};"
       " navigator.getGamepads = () => [window.pad];")


def load_and_start(page, url, before=""):
    page.goto(url)
    if before:
        page.eval(before)
    check(page.eval("hostPage.start({})"), "the page did not start the program")
    page.wait_for("hostPage.state == 'running'", 30, "the program to run")
    time.sleep(1.0)


def end_run(page):
    page.press("Escape", 0.2)
    page.wait_for("hostPage.state == 'ended'", 30, "the program to end")
    return page.eval("hostPage.console")


def canvas_point(page, x, y):
    left, top, w, h = page.rect("#screen")
    return left + (x + 0.5) * w / 320, top + (y + 0.5) * h / 200


def click(page, x, y, button, buttons):
    px, py = canvas_point(page, x, y)
    page.call("Input.dispatchMouseEvent", type="mouseMoved", x=px, y=py)
    time.sleep(0.2)
    page.call("Input.dispatchMouseEvent", type="mousePressed", x=px, y=py, button=button,
              buttons=buttons, clickCount=1)
    time.sleep(0.2)
    page.call("Input.dispatchMouseEvent", type="mouseReleased", x=px, y=py, button=button,
              buttons=0, clickCount=1)
    time.sleep(0.2)


def mouse_page(page, base, work):
    load_and_start(page, base + "/mouse/index.html?test")
    click(page, 60, 50, "left", 1)
    click(page, 250, 140, "right", 2)
    page.tap(*canvas_point(page, 120, 170), hold_s=0.2)
    time.sleep(0.3)
    out = end_run(page)
    print("the page's mouse example printed:\n" + "".join("  " + l + "\n" for l in out.splitlines()))
    path = os.path.join(work, "mouse.out")
    with open(path, "w") as f:
        f.write(out)
    checked = subprocess.run([sys.executable, os.path.join(here, "mouse_log_check.py"), path,
                              "the page", "60,50", "250,140", "120,170"])
    check(checked.returncode == 0, "the page's mouse example printed the clicks wrong")


def joystick_page(page, base):
    load_and_start(page, base + "/joystick/index.html?test")
    out = end_run(page)
    check(out == "no joystick\n", "without a gamepad the page printed %r" % out)
    load_and_start(page, base + "/joystick/index.html?test", PAD)
    page.eval("window.pad.axes = [1, -1]; window.pad.buttons[0].pressed = true; true")
    time.sleep(0.5)
    out = end_run(page)
    lines = out.splitlines()
    check(len(lines) == 2 and lines[0] == "joystick: A" and "(100) y " in lines[1] and
          lines[1].endswith("(-100) buttons 1"), "with a gamepad pushed right and up the page printed %r" % out)
    print("the page's joystick example: %s" % " / ".join(lines))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the web build")
    opts = parser.parse_args()

    def checks(page, base, work):
        mouse_page(page, base, work)
        joystick_page(page, base)
    return run_checks("input web check", os.path.join(opts.build, "examples"), 800, 600, checks)


if __name__ == "__main__":
    sys.exit(main())
