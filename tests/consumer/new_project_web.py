#!/usr/bin/python3
"""The web build of a project made by `bumvga-art new`: its page (site/ in
the build folder) runs in headless Chromium, unpaced with the stand-in's key
script, and keeps the frame at the stand-in frame's machine time: the same
64,000 pixels, the data file read from the page's folder, and Esc ends it
with status 0 (web_page_check.frame_matches).

  new_project_web.py --pages BUILD_DIR --keys KEYS --frame-at MS --frame FRAME.PNG
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_page_check import frame_matches, run_checks  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pages", required=True, help="the web build, whose site/ is the page")
    parser.add_argument("--keys", required=True, help="the key script both runs play")
    parser.add_argument("--frame-at", type=int, required=True, help="machine ms of the frame")
    parser.add_argument("--frame", required=True, help="the stand-in's frame at that time")
    opts = parser.parse_args()
    with open(opts.keys) as f:
        keys_text = f.read()

    def in_the_page(page, base, work):
        frame_matches(page, base, keys_text, opts.frame_at, opts.frame)

    return run_checks("new project's page", opts.pages, 800, 600, in_the_page)


if __name__ == "__main__":
    sys.exit(main())
