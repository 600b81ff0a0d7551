#!/usr/bin/python3
"""Runs programs' web pages (made by bumvga_add_web_page) in headless
Chromium, all from one build folder of the pages:

1. The guide's first program (site/): its run, unpaced with the stand-in's
   key script, keeps the frame at the same machine time as the stand-in's
   frame PNG, and the two are the same 64,000 pixels.
2. The store (store_program/): a program that counts its runs in a file of
   its folder counts 1, 2 on running again in the page and 3 after a
   reload, while reading the data file it came with; the same program
   asking for a data file the page lacks (store_missing/) ends with the
   host's missing-data status and says what is missing, as it does when its
   folder is gone (store_no_folder/). The kit's page shows the end note
   (the count) under the last screen.

  web_page_check.py --pages DIR --keys KEYS --frame-at MS --frame FRAME.PNG

Chromium is driven as tests/web/web_check.py drives it.
"""
import argparse
import base64
import json
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from web_check import Failure, Page, check, png_rgb, serve  # noqa: E402


HOST_EXIT_DATA = 5  # host/session.h


def load(page, url):
    page.call("Page.navigate", url=url)
    page.wait_for("typeof window.hostPage == 'object' && document.readyState == 'complete'",
                  30, "the page to load")


def page_run(page, run):
    """Starts a run in the page loaded and waits for its end."""
    check(page.eval("hostPage.start(%s)" % json.dumps(run)), "the page did not start the program")
    page.wait_for("hostPage.state == 'ended'", 60, "the program to end")
    return page.eval("({status: hostPage.exitStatus, console: hostPage.console,"
                     " frames: hostPage.frames})")


def frame_matches(page, base, keys_text, frame_at_ms, frame_png):
    want = png_rgb(frame_png)
    want_number = int(re.search(r"frame-(\d+)", os.path.basename(frame_png)).group(1))
    load(page, base + "/site/index.html?test")
    run = {"unpaced": True, "epoch": 946684800, "keys": keys_text, "frameAtMs": [frame_at_ms]}
    result = page_run(page, run)
    check(result["status"] == 0, "the program ended with status %s" % result["status"])
    frames = result["frames"]
    check(len(frames) == 1, "%d frames kept, not 1" % len(frames))
    got = base64.b64decode(frames[0]["rgb"])
    check(int(frames[0]["number"]) == want_number,
          "the page kept refresh %s, the stand-in %d" % (frames[0]["number"], want_number))
    check(len(got) == len(want), "the page's frame has %d bytes" % len(got))
    same = sum(1 for i in range(0, len(want), 3) if want[i:i + 3] == got[i:i + 3])
    check(got == want, "%d of 64000 pixels as on the stand-in" % same)
    print("web page: refresh %d at %d ms, 64000 pixels as on the stand-in"
          % (want_number, frame_at_ms))


def store_keeps_files(page, base):
    page.call("Storage.clearDataForOrigin", origin=base, storageTypes="indexeddb")
    load(page, base + "/store_program/index.html?test")
    for runs, reload in ((1, False), (2, False), (3, True)):
        if reload:
            load(page, base + "/store_program/index.html?test")
        result = page_run(page, {"unpaced": True})
        want = "shipped: hello from the data\nruns: %d\n" % runs
        check(result["status"] == 0 and result["console"] == want,
              "run %d%s: status %s, wrote %r" % (runs, " after a reload" if reload else "",
                                                 result["status"], result["console"]))
        note = "runs: %d · kept" % runs
        shown = page.eval("document.getElementById('summary').textContent")
        check(page.eval("hostPage.summary") == note and shown == note,
              "run %d: the end note is %r, the page shows %r" % (runs, page.eval("hostPage.summary"), shown))
    load(page, base + "/store_missing/index.html?test")
    result = page_run(page, {"unpaced": True})
    check(result["status"] == HOST_EXIT_DATA and "absent.txt is missing" in result["console"],
          "a missing data file: status %s, wrote %r" % (result["status"], result["console"]))
    shown = page.eval("document.getElementById('status').textContent")
    check("absent.txt is missing" in shown, "the page shows %r for a missing data file" % shown)
    load(page, base + "/store_no_folder/index.html?test")
    result = page_run(page, {"unpaced": True})
    check(result["status"] == HOST_EXIT_DATA and "missing" in result["console"],
          "no folder: status %s, wrote %r" % (result["status"], result["console"]))
    print("web page: the store keeps the program's file over runs and a reload;"
          " a missing data file is named; a missing folder is missing data; the end note shows")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pages", required=True, help="the folder of the pages")
    parser.add_argument("--keys", required=True, help="the key script both runs play")
    parser.add_argument("--frame-at", type=int, required=True, help="machine ms of the frame")
    parser.add_argument("--frame", required=True, help="the stand-in's frame at that time")
    opts = parser.parse_args()
    with open(opts.keys) as f:
        keys_text = f.read()
    work = tempfile.mkdtemp(prefix="web-page-check-")
    server = serve(os.path.abspath(opts.pages))
    page = None
    try:
        page = Page(work, 800, 600)
        base = "http://127.0.0.1:%d" % server.server_address[1]
        frame_matches(page, base, keys_text, opts.frame_at, opts.frame)
        store_keeps_files(page, base)
        check(not page.errors, "page errors: %s" % page.errors)
    except Failure as e:
        print("web page check FAILED: %s" % e, file=sys.stderr)
        if page and page.errors:
            print("page errors: %s" % page.errors, file=sys.stderr)
        return 1
    finally:
        if page:
            page.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print("web page check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
