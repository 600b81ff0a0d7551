#!/usr/bin/python3
"""Looks for the game's score box at the top of a screenshot of DOSBox's
80 x 25 text screen, as the game leaves it:

    (an empty line)
    ________
    |      |
    | 123  |
    |______|

The box's top and bottom are rows of lit dots across its eight and six
middle cells; its sides are lit in the first and eighth cell of each of its
three lower lines; and nothing follows the box on its last line (the line
is ended, so the DOS prompt starts on the next one).
  box_on_screen.py SCREENSHOT.png
"""
import subprocess
import sys


def grey(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    data = subprocess.run(["convert", path, "-colorspace", "gray", "-depth", "8", "gray:-"],
                          capture_output=True, check=True).stdout
    return w, h, data


def main():
    w, h, data = grey(sys.argv[1])
    cell_w, cell_h = w // 80, h // 25

    def lit(x0, x1, y):
        return sum(1 for x in range(x0, x1) if data[y * w + x] > 100)

    def cells(line, first, last):
        """The pixel rows of a text line, each as its lit count over the cells."""
        return [lit(first * cell_w, (last + 1) * cell_w, y)
                for y in range(line * cell_h, (line + 1) * cell_h)]

    failures = []
    if max(cells(1, 0, 7)) < 7 * cell_w * 3 // 4:
        failures.append("no line of underscores on the box's top line")
    if max(cells(4, 1, 6)) < 5 * cell_w * 3 // 4:
        failures.append("no line of underscores at the foot of the box")
    for line in (2, 3, 4):
        for cell in (0, 7):
            if sum(1 for n in cells(line, cell, cell) if n) < cell_h // 2:
                failures.append("no side of the box in cell %d of line %d" % (cell, line))
    if any(cells(4, 8, 79)):
        failures.append("the box's last line goes on after it (no line end)")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
