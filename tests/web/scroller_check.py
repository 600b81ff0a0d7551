#!/usr/bin/python3
"""The scrolling example's web page (site/scroller/ of the web build) in
headless Chromium against the stand-in: its run, unpaced with the same key
script, keeps the refresh of the same machine time as the stand-in's frame
PNG, and the two are the same 320 x 240 pixels (the tweaked mode's picture
size, the split bar and the panned field included).

  scroller_check.py --build WEB_BUILD --keys KEYS --frame-at MS --frame FRAME.PNG
"""
import argparse
import base64
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium_page import check, png_rgb, run_checks  # noqa: E402
from web_check import NATIVE_EPOCH  # noqa: E402

W, H = 320, 240


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--keys", required=True)
    parser.add_argument("--frame-at", type=int, required=True)
    parser.add_argument("--frame", required=True)
    opts = parser.parse_args()
    keys_text = open(opts.keys).read()
    want = png_rgb(opts.frame, (W, H))
    want_number = int(re.search(r"frame-(\d+)", os.path.basename(opts.frame)).group(1))

    def checks(page, base, work):
        page.goto(base + "/scroller/index.html?test")
        run = {"unpaced": True, "epoch": NATIVE_EPOCH, "keys": keys_text, "frameAtMs": [opts.frame_at]}
        check(page.eval("hostPage.start(%s)" % json.dumps(run)), "the page did not start the program")
        page.wait_for("hostPage.state == 'ended'", 60, "the program to end")
        result = page.eval("({status: hostPage.exitStatus, frames: hostPage.frames})")
        check(result["status"] == 0, "the scroller ended with status %s" % result["status"])
        frames = result["frames"]
        check(len(frames) == 1, "%d frames kept, not 1" % len(frames))
        check(int(frames[0]["number"]) == want_number,
              "the page kept refresh %s, the stand-in %d" % (frames[0]["number"], want_number))
        got = base64.b64decode(frames[0]["rgb"])
        check(len(got) == len(want) == W * H * 3, "the page's frame has %d bytes" % len(got))
        same = sum(1 for i in range(0, len(want), 3) if want[i:i + 3] == got[i:i + 3])
        check(got == want, "%d of 76800 pixels as on the stand-in" % same)
        print("scroller page: refresh %d, 76800 pixels as on the stand-in" % want_number)
    return run_checks("scroller page check", os.path.join(opts.build, "site"), 800, 600, checks)


if __name__ == "__main__":
    sys.exit(main())
