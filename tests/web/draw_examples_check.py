#!/usr/bin/env python3
"""Plays the shapes and collide examples' web pages in headless Chromium,
unpaced with a key script, and checks that every kept frame equals the
native headless example's frame of the same refresh.
Usage: draw_examples_check.py WEB_BUILD_DIR NATIVE_EXAMPLES_DIR GAME_DATA_DIR
Without the web build's example pages it is skipped (status 77), or fails
when BUM_CROSS_REQUIRED=1."""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium_page import check, png_rgb, run_checks, skipped  # noqa: E402
from web_check import NATIVE_EPOCH  # noqa: E402

EXAMPLES = {
    # name: (key script, frames kept at, data files)
    "shapes": ("300 down Right\n700 up Right\n900 down Esc\n", [200, 800], []),
    "collide": ("200 down Right\n1900 up Right\n2200 down Esc\n", [150, 2000], ["bumtor.spr"]),
}


def native_frames(program, data_dir, work, keys, at_ms, data):
    run = tempfile.mkdtemp(dir=work)
    for name in data:
        shutil.copy(os.path.join(data_dir, name), run)
    with open(os.path.join(run, "keys.txt"), "w") as f:
        f.write(keys)
    args = [program, "--headless", "--keys", "keys.txt", "--max-seconds", "60", "--frames", "frames"]
    for ms in at_ms:
        args += ["--frame-at", str(ms)]
    r = subprocess.run(args, cwd=run, capture_output=True, timeout=120)
    check(r.returncode == 0, "%s natively: status %d: %s" % (program, r.returncode, r.stderr.decode()))
    frames = {}
    for name in sorted(os.listdir(os.path.join(run, "frames"))):
        frames[int(name[6:12])] = png_rgb(os.path.join(run, "frames", name))
    return frames


def main():
    web, native, data_dir = (os.path.abspath(a) for a in sys.argv[1:4])
    if not all(os.path.exists(os.path.join(web, "examples-site", n, "index.html")) for n in EXAMPLES):
        return skipped("no example pages in %s (cmake --preset web && cmake --build --preset web)" % web)

    def checks(page, base, work):
        for name, (keys, at_ms, data) in EXAMPLES.items():
            want = native_frames(os.path.join(native, name), data_dir, work, keys, at_ms, data)
            page.goto("%s/%s/index.html?test" % (base, name))
            run = {"unpaced": True, "epoch": NATIVE_EPOCH, "keys": keys, "frameAtMs": at_ms}
            page.eval("hostPage.start(%s)" % json.dumps(run))
            page.wait_for("hostPage.state == 'ended'", 120, name + " to end")
            got = {int(f["number"]): base64.b64decode(f["rgb"]) for f in page.eval("hostPage.frames")}
            check(sorted(got) == sorted(want), "%s: kept refreshes %s, natively %s" % (name, sorted(got), sorted(want)))
            for number, rgb in want.items():
                check(got[number] == rgb, "%s: refresh %d differs from the native one" % (name, number))
            print("%s: refreshes %s identical to the native run" % (name, sorted(got)))
    return run_checks("examples check", os.path.join(web, "examples-site"), 960, 760, checks)


if __name__ == "__main__":
    sys.exit(main())
