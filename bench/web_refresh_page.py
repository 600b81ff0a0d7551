#!/usr/bin/python3
"""The game's page in headless Chromium, played paced to the wall clock by a
key script (the machine's keys at fixed machine times, so every run plays
the same refreshes as the native run of the same script), with the sound
woken as a player's first click wakes it. Prints, as JSON, the page's own
time per refresh (hostPage.refreshes: what the module works between two
waits for the wall: the program, the machine and its scan-out, and the
hand-over of picture, sound and pads), and with --profile the top entries
of Chromium's CPU profile of the run by self time.

  web_refresh_page.py --site SITE --keys KEYS [--profile N]

Used by bench_web_refresh (bench/web_refresh.cpp), which sets the figure
beside the native build's; run by hand it is the page's profile. Debian's
python3 has the websocket module the DevTools protocol is spoken with.
"""
import argparse
import collections
import functools
import json
import os
import shutil
import statistics
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import chromium_page  # noqa: E402
from chromium_page import Page  # noqa: E402

EPOCH = 946684800            # the native harness's calendar at power-on
SAMPLING_US = 100            # the profiler's sampling interval


def self_times(profile):
    """Milliseconds of self time by function name, from a Profiler.stop
    profile, and the total of everything but the idle thread."""
    nodes = {n["id"]: n["callFrame"] for n in profile["nodes"]}
    times = collections.Counter()
    for sample, delta in zip(profile["samples"], profile["timeDeltas"]):
        frame = nodes[sample]
        name = frame["functionName"] or "(anonymous %s)" % os.path.basename(frame["url"] or "")
        times[name] += delta / 1000.0
    idle = times.pop("(idle)", 0.0)
    return times, sum(times.values()), idle


class IsolatedHandler(chromium_page.QuietHandler):
    """The site served cross-origin isolated: the page's clock then reads to
    a few microseconds, not to the tenth of a millisecond it is rounded to
    otherwise."""

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


def serve(site):
    server = chromium_page.Server(("127.0.0.1", 0), functools.partial(IsolatedHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def play(page, base_url, keys, profile):
    page.goto(base_url + "/index.html?test")
    if profile:
        page.call("Profiler.enable")
        page.call("Profiler.setSamplingInterval", interval=SAMPLING_US)
        page.call("Profiler.start")
    page.eval("hostPage.start(%s)" % json.dumps({"epoch": EPOCH, "keys": keys}))
    page.wait_for("hostPage.state == 'running'", 30, "the game to start")
    # The sound starts at a player's first press; this one is on the page
    # outside the picture, where it strikes nothing.
    for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
        page.call("Input.dispatchMouseEvent", type=kind, x=2, y=2, button="left", buttons=buttons,
                  clickCount=1)
    page.wait_for("hostPage.state == 'ended'", 120, "the paced game to end")
    result = {}
    if profile:
        times, busy, idle = self_times(page.call("Profiler.stop", timeout=120)["profile"])
        result["profile_busy_ms"] = round(busy, 1)
        result["profile_idle_ms"] = round(idle, 1)
        result["profile"] = [[name, round(ms, 1), round(100 * ms / busy, 1)]
                             for name, ms in times.most_common(profile)]
    refreshes = page.eval("hostPage.refreshes")
    busy = [r[1] for r in refreshes]
    heard = page.eval("globalThis.bumvgaSound ? bumvgaSound.heard : 0")
    result.update({
        "refreshes": len(refreshes),
        "busy_ms_median": statistics.median(busy) if busy else -1,
        "busy_ms_mean": statistics.mean(busy) if busy else -1,
        "interval_ms_median": statistics.median(r[0] for r in refreshes) if refreshes else -1,
        "sound_heard": heard,
        "clock_isolated": page.eval("crossOriginIsolated"),
        "console": page.eval("hostPage.console"),
        "errors": page.errors,
    })
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, help="the web build's site folder")
    parser.add_argument("--keys", required=True, help="the key script")
    parser.add_argument("--profile", type=int, default=0, help="print the top N entries of a CPU profile")
    opts = parser.parse_args()
    if not os.path.isfile(os.path.join(opts.site, "bumtor.wasm")):
        print(json.dumps({"error": "no web build in " + opts.site}))
        return 1
    with open(opts.keys) as f:
        keys = f.read()
    work = tempfile.mkdtemp(prefix="web-refresh-")
    server = serve(os.path.abspath(opts.site))
    page = None
    try:
        page = Page(work, 960, 760)
        result = play(page, "http://127.0.0.1:%d" % server.server_address[1], keys, opts.profile)
    except Exception as e:  # the bench says why and skips
        result = {"error": str(e)}
    finally:
        if page:
            page.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(json.dumps(result))
    return 0 if "error" not in result else 1


if __name__ == "__main__":
    sys.exit(main())
