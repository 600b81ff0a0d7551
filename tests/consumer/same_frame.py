#!/usr/bin/env python3
"""Compares a DOS screen with the stand-in's frame of the same program: the
backdrop the same, and everything that is not backdrop (the ball) the same
in size, in row and in every pixel, wherever its column. Colours are
compared in their top 5 bits: the stand-in widens the DAC's 6 bits to 8,
DOSBox draws in 16-bit colour, which keeps 5 of them for red and blue.

  same_frame.py STANDIN.rgb DOS.rgb    raw 320x200 RGB, 8 bits a channel

Prints what differs and exits 1, or prints the ball's box and exits 0."""
import sys

W, H = 320, 200


def load(path):
    data = open(path, "rb").read()
    if len(data) != W * H * 3:
        sys.exit(f"{path}: {len(data)} bytes, not a 320x200 RGB frame")
    return [tuple(c >> 3 for c in data[i:i + 3]) for i in range(0, len(data), 3)]


def ball(frame):
    """The backdrop (the top-left pixel), and the box of all other pixels
    with what is in it."""
    back = frame[0]
    xs = [i % W for i, p in enumerate(frame) if p != back]
    ys = [i // W for i, p in enumerate(frame) if p != back]
    if not xs:
        return back, None, None
    box = (min(xs), min(ys), max(xs) + 1, max(ys) + 1)
    pixels = [frame[y * W + x] for y in range(box[1], box[3]) for x in range(box[0], box[2])]
    return back, box, pixels


def main():
    s_back, s_box, s_pixels = ball(load(sys.argv[1]))
    d_back, d_box, d_pixels = ball(load(sys.argv[2]))
    size = lambda b: (b[2] - b[0], b[3] - b[1]) if b else None
    problems = []
    if s_back != d_back:
        problems.append(f"backdrop {d_back}, the stand-in's {s_back}")
    if s_box is None:
        problems.append("the stand-in's frame shows nothing on its backdrop")
    elif d_box is None or size(s_box) != size(d_box) or s_box[1] != d_box[1]:
        problems.append(f"ball box {d_box}, the stand-in's {s_box} (any column)")
    elif s_pixels != d_pixels:
        problems.append("the ball's pixels differ from the stand-in's")
    if problems:
        print("; ".join(problems))
        return 1
    w, h = size(s_box)
    print(f"backdrop {s_back}, ball {w}x{h} from row {s_box[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
