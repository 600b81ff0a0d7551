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
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium_page import Failure, Page, check, serve  # noqa: E402

W, H = 320, 240


def png_rgb(path):
    """The RGB bytes of a 320 x 240 PNG, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%wx%h", path], check=True, capture_output=True, text=True).stdout
    check(size == "%dx%d" % (W, H), "%s: %s, not %dx%d" % (path, size, W, H))
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--keys", required=True)
    parser.add_argument("--frame-at", type=int, required=True)
    parser.add_argument("--frame", required=True)
    opts = parser.parse_args()
    keys_text = open(opts.keys).read()
    want = png_rgb(opts.frame)
    want_number = int(re.search(r"frame-(\d+)", os.path.basename(opts.frame)).group(1))
    work = tempfile.mkdtemp(prefix="scroller-check-")
    server = serve(os.path.join(os.path.abspath(opts.build), "site"))
    page = None
    try:
        page = Page(work, 800, 600)
        base = "http://127.0.0.1:%d" % server.server_address[1]
        page.call("Page.navigate", url=base + "/scroller/index.html?test")
        page.wait_for("typeof window.hostPage == 'object' && document.readyState == 'complete'", 30,
                      "the page to load")
        run = {"unpaced": True, "epoch": 946684800, "keys": keys_text, "frameAtMs": [opts.frame_at]}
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
        check(not page.errors, "page errors: %s" % page.errors)
        print("scroller page: refresh %d, 76800 pixels as on the stand-in" % want_number)
    except Failure as e:
        print("scroller page check FAILED: %s" % e, file=sys.stderr)
        return 1
    finally:
        if page:
            page.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
