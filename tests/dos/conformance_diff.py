#!/usr/bin/env python3
"""Compares two conformance dumps ("CONFORM.DMP") section by section and
says where they differ: palette step, plane and offset, or register."""
import sys

STEPS = 13
REGISTERS = (["misc"] + [f"seq {i:02X}h" for i in range(1, 5)] + [f"crtc {i:02X}h" for i in range(25)]
             + [f"gc {i:02X}h" for i in range(9)] + [f"attr {i:02X}h" for i in range(21)] + ["dac mask"])


def sections():
    at = 8
    for k in range(STEPS):
        yield f"palette step {k + 1}", at, 768, 1
        at += 768
    for p in range(4):
        yield f"plane {p}", at, 65536, 1
        at += 65536
    yield "final DAC", at, 768, 1
    at += 768
    yield "registers", at, len(REGISTERS), 1


def main():
    a, b = (open(name, "rb").read() for name in sys.argv[1:3])
    if a[:8] != b"BUMCONF1" or b[:8] != b"BUMCONF1":
        print("not a conformance dump")
        return 2
    if len(a) != len(b):
        print(f"sizes differ: {len(a)} and {len(b)}")
    same = True
    for name, at, n, _ in sections():
        x, y = a[at:at + n], b[at:at + n]
        diffs = [i for i in range(min(len(x), len(y))) if x[i] != y[i]]
        if not diffs:
            continue
        same = False
        print(f"{name}: {len(diffs)} bytes differ")
        for i in diffs[:12]:
            where = REGISTERS[i] if name == "registers" else (
                f"entry {i // 3} {'rgb'[i % 3]}" if "palette" in name or "DAC" in name else
                f"offset {i:04X}h (page {i // 16000}, row {i % 16000 // 80}, x {4 * (i % 80)}+)")
            print(f"  {where}: {x[i]:02X}h / {y[i]:02X}h")
    if same and len(a) == len(b):
        print("dumps are identical")
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
