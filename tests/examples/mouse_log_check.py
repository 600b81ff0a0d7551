#!/usr/bin/env python3
"""Checks what the mouse example printed at its end against the clicks a
check made: a left click at one pixel, then a right click at another.

  mouse_log_check.py OUTPUT MACHINE LX,LY RX,RY [TX,TY]

and, with TX,TY, a touch there after them, which is a left click. Each press and release must be printed at the pixel its click was made at,
within one (the pointer's place on a scaled picture falls on a pixel's
neighbour now and then), and the mouse must have three buttons, as every
machine's driver says.
"""
import re
import sys


def main():
    out, machine = sys.argv[1], sys.argv[2]
    places = [tuple(int(v) for v in a.split(",")) for a in sys.argv[3:]]
    (lx, ly), (rx, ry) = places[:2]
    lines = open(out).read().replace("\r", "").split("\n")
    want = [("press", "left", lx, ly), ("release", "left", lx, ly),
            ("press", "right", rx, ry), ("release", "right", rx, ry)]
    for tx, ty in places[2:]:
        want += [("press", "left", tx, ty), ("release", "left", tx, ty)]
    if lines[0] != "mouse: 3 buttons":
        sys.exit("%s: %r, not 'mouse: 3 buttons'" % (machine, lines[0]))
    got = [line for line in lines[1:] if line]
    if len(got) != len(want):
        sys.exit("%s: %d events printed, not %d: %r" % (machine, len(got), len(want), got))
    for line, (what, button, x, y) in zip(got, want):
        m = re.fullmatch(r"(\w+) (\w+) (-?\d+),(-?\d+)", line)
        if not m or m.group(1) != what or m.group(2) != button or \
                abs(int(m.group(3)) - x) > 1 or abs(int(m.group(4)) - y) > 1:
            sys.exit("%s: printed %r, not %s %s %d,%d" % (machine, line, what, button, x, y))
    print("%s: every click at its pixel, within one" % machine)


if __name__ == "__main__":
    main()
