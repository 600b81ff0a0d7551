#!/usr/bin/env python3
"""Finds a DOS screen of the shapes or collide example among the refreshes
of the stand-in's headless run of it (every refresh, one raw 320x200 RGB
frame after another, the first being refresh 1).

  draw_examples_match.py shapes  STANDIN.rgb SHOT.rgb FIRST LAST
  draw_examples_match.py collide STANDIN.rgb SHOT.rgb FIRST LAST

shapes: the whole screen must be that of a refresh from FIRST to LAST.
collide: the critter turning above (rows 1-89 inside the frame) goes by
the refresh count and the two critters below by the keys, so each part
is looked for apart: the upper one in any refresh, the lower one (rows
90-199 and the frame, red while the critters touch) in a refresh from
FIRST to LAST.

Colours are compared in their top 5 bits (the stand-in widens the DAC's 6
bits to 8, DOSBox draws in 16-bit colour). Prints what matched and exits 0,
or says what did not and exits 1."""
import hashlib
import sys

W, H = 320, 200
FRAME = W * H * 3
ROW = W * 3
SPLIT = 90  # the first row of the collide example's lower part
TOP5 = bytes(i & 0xF8 for i in range(256))


def frames(path):
    data = open(path, "rb").read()
    if not data or len(data) % FRAME:
        sys.exit(f"{path}: {len(data)} bytes, not whole 320x200 RGB frames")
    return [data[i:i + FRAME].translate(TOP5) for i in range(0, len(data), FRAME)]


def upper(f):
    return b"".join(f[y * ROW + 3:(y + 1) * ROW - 3] for y in range(1, SPLIT))


def lower(f):
    edges = b"".join(f[y * ROW:y * ROW + 3] + f[(y + 1) * ROW - 3:(y + 1) * ROW] for y in range(1, SPLIT))
    return f[SPLIT * ROW:] + f[:ROW] + edges


def refreshes_like(part, standin, shot, first, last):
    """The refreshes (from 1) whose part is the shot's, within first..last."""
    want = hashlib.sha1(part(shot)).digest()
    return [i + 1 for i in range(first - 1, min(last, len(standin))) if hashlib.sha1(part(standin[i])).digest() == want]


def span(found):
    return f"refresh {found[0]}" if len(found) == 1 else f"refreshes {found[0]}-{found[-1]} ({len(found)})"


def main():
    mode, standin_path, shot_path = sys.argv[1:4]
    first, last = int(sys.argv[4]), int(sys.argv[5])
    standin = frames(standin_path)
    shot = frames(shot_path)
    if len(shot) != 1:
        sys.exit(f"{shot_path}: {len(shot)} frames, not one")
    shot = shot[0]
    if mode == "shapes":
        found = refreshes_like(lambda f: f, standin, shot, first, last)
        if not found:
            print(f"the screen is none of the stand-in's refreshes {first}-{last}")
            return 1
        print(f"the screen of stand-in {span(found)}")
        return 0
    if mode != "collide":
        sys.exit(f"no mode {mode}")
    top = refreshes_like(upper, standin, shot, 1, len(standin))
    bottom = refreshes_like(lower, standin, shot, first, last)
    problems = []
    if not top:
        problems.append("the turning critter is in none of the stand-in's refreshes")
    if not bottom:
        problems.append(f"the critters below are in none of the stand-in's refreshes {first}-{last}")
    if problems:
        print("; ".join(problems))
        return 1
    frame = "red" if shot[:3] != standin[0][:3] else "as at the start"
    print(f"above as stand-in {span(top)}, below as {span(bottom)}, the frame {frame}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
