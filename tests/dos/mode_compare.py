#!/usr/bin/env python3
"""Holds an emulator's pictures of MODES.COM's steps to the stand-in's,
pixel for pixel. What may differ, each named here and covering only
itself:
- size: an emulator may give its picture in dots and scan lines (QEMU: a
  256-colour pixel is two dots, a row as many lines as the CRTC shows it);
  such a picture must be whole blocks of one colour, one block a pixel;
- colour: the DAC's 6 bits widen to 8 by each model's own rule (the
  stand-in repeats the top bits, QEMU shifts in zeros), so colours are
  compared at the DAC's 6 bits.
Quirks, asked for by name after the others:
- qemu-no-pel-panning: QEMU's standard VGA draws the 256-colour modes
  without the pixel panning register, so above the split its column x is
  the stand-in's column x - pan; its first pan columns there are its own.
- dosbox-16-bit-capture: DOSBox's screenshot is taken from its 16-bit
  output surface, red and blue at 5 bits: those two are compared at 5.
- bochs-no-line-compare: Bochs draws the 256-colour modes without the line
  compare, so from the split row down it goes on with the field from the
  start address: those rows are compared with the stand-in's picture of
  the same step with its line compare past the last line
  (STANDIN_DIR/unsplit/), and the rows above the split, for the other
  quirks, are the whole picture.
- bochs-no-pel-panning: Bochs too draws the 256-colour modes without the
  pixel panning register: as qemu-no-pel-panning.
Usage: mode_compare.py STANDIN_DIR EMULATOR_DIR NAME [QUIRK...]"""
import os
import re
import subprocess
import sys

QUIRKS = {"qemu-no-pel-panning", "dosbox-16-bit-capture", "bochs-no-line-compare", "bochs-no-pel-panning"}


def read_picture(path):
    """(width, height, rows of (r, g, b) tuples) through ImageMagick's PPM."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    w, h = int(fields[1]), int(fields[2])
    pixels = data[at:at + 3 * w * h]
    return w, h, pixels


def six_bits(pixels, i):
    return pixels[i] >> 2, pixels[i + 1] >> 2, pixels[i + 2] >> 2


def step_of(name):
    """Pan (pixels) and split row of a step named WxH-xX-rROW-sSPLIT."""
    m = re.fullmatch(r"(\d+)x(\d+)-x(\d+)-r(\d+)-s(\d+)", name)
    if not m:
        raise SystemExit(f"mode_compare: no step {name}")
    return int(m.group(3)) & 3, int(m.group(5))


def five_bits(c):
    return c[0] >> 1, c[1], c[2] >> 1


def compare(standin, emulator, shift_of_row=lambda y: 0, colour=lambda c: c, unsplit_from=None):
    """Counts of pixels that differ and of blocks not of one colour; row y
    of the emulator's picture may be shifted right by shift_of_row(y).
    unsplit_from: (row, picture): from that row down the stand-in's rows
    are that picture's, of the same size."""
    w, h, split_ref = standin
    ew, eh, emu = emulator
    if ew % w or eh % h:
        return None
    if unsplit_from and unsplit_from[1][:2] != (w, h):
        return None
    kx, ky = ew // w, eh // h
    wrong = mixed = 0
    for y in range(h):
        shift = shift_of_row(y)
        ref = unsplit_from[1][2] if unsplit_from and y >= unsplit_from[0] else split_ref
        for x in range(w):
            if x < shift:
                continue
            want = six_bits(ref, 3 * (y * w + x - shift))
            first = 3 * ((y * ky) * ew + x * kx)
            got = six_bits(emu, first)
            want, got = colour(want), colour(got)
            block = {emu[3 * ((y * ky + j) * ew + x * kx + i):3 * ((y * ky + j) * ew + x * kx + i) + 3]
                     for j in range(ky) for i in range(kx)}
            mixed += len(block) > 1
            wrong += got != want
    return wrong, mixed


def main():
    standin_dir, emulator_dir, name, *quirks = sys.argv[1:]
    for q in quirks:
        if q not in QUIRKS:
            raise SystemExit(f"mode_compare: no quirk {q}")
    steps = sorted(f[:-4] for f in os.listdir(standin_dir) if f.endswith(".png"))
    if not steps:
        raise SystemExit("mode_compare: no stand-in pictures")
    failed = 0
    for step in steps:
        found = [os.path.join(emulator_dir, step + ext) for ext in (".ppm", ".png")]
        found = [p for p in found if os.path.exists(p)]
        if not found:
            print(f"{name}: {step}: no picture")
            failed += 1
            continue
        ref = read_picture(os.path.join(standin_dir, step + ".png"))
        emu = read_picture(found[0])
        pan, split = step_of(step)
        unsplit_from = None
        if "bochs-no-line-compare" in quirks:
            unsplit_from = (split, read_picture(os.path.join(standin_dir, "unsplit", step + ".png")))
            split = ref[1]
        unpanned = "qemu-no-pel-panning" in quirks or "bochs-no-pel-panning" in quirks
        colour = five_bits if "dosbox-16-bit-capture" in quirks else (lambda c: c)
        result = compare(ref, emu, lambda y: pan if unpanned and y < split else 0, colour, unsplit_from)
        if result is None:
            print(f"{name}: {step}: {emu[0]}x{emu[1]} is no whole multiple of {ref[0]}x{ref[1]}")
            failed += 1
        elif result != (0, 0):
            print(f"{name}: {step}: {result[0]} pixels differ, {result[1]} blocks not of one colour")
            failed += 1
    print(f"{name}: {len(steps) - failed} of {len(steps)} steps equal the stand-in's pictures")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
