#!/usr/bin/env python3
"""Reads what the stand-in DOS sent through port E9 (records beginning @@,
among whatever else the emulator printed; see tests/dos/boot/dos.cpp) and puts the program's output in
OUT_DIR: console.txt, each written file under its own name, limits (the
segment registers left with a limit above 64 KiB, as a hex mask), state
(the machine's state at the program's start and at its end, in hex: port
61h's low four bits, then the two interrupt masks), status.
Fails when the run did not end, was cut short, or made a call the stand-in
DOS does not serve.
Usage: decode_e9.py E9_OUTPUT OUT_DIR"""
import os
import re
import sys


def main():
    raw, out_dir = sys.argv[1:3]
    text = open(raw, "rb").read().decode("latin-1")
    console = bytearray()
    files = {}
    status = None
    unsupported = []
    os.makedirs(out_dir, exist_ok=True)
    record = re.compile(r"@@([TFULSX]) ?([^\n]*)\n")
    at = 0
    while (m := record.search(text, at)):
        kind, rest = m.groups()
        at = m.end()
        if kind == "T":
            console += bytes.fromhex(rest)
        elif kind == "F":
            name, size = rest.split()
            data = text[at:at + int(size)].encode("latin-1")
            at += len(data)
            if text[at:at + 5] != "\n@@E\n":
                print(f"{name}: cut short")
                data = b""
            files[name] = (int(size), data)
        elif kind == "S":
            open(os.path.join(out_dir, "state"), "w").write(rest + "\n")
        elif kind == "L":
            open(os.path.join(out_dir, "limits"), "w").write(rest + "\n")
        elif kind == "U":
            unsupported.append(rest)
        elif kind == "X":
            status = int(rest)
    open(os.path.join(out_dir, "console.txt"), "wb").write(bytes(console).replace(b"\r", b""))
    ok = True
    for name, (size, data) in files.items():
        if len(data) != size:
            print(f"{name}: {len(data)} of {size} bytes came out")
            ok = False
        open(os.path.join(out_dir, name), "wb").write(data)
    for what in unsupported:
        print(f"the program made a call the stand-in DOS does not serve: {what}")
        ok = False
    if status is None:
        print("the program did not end")
        return 1
    open(os.path.join(out_dir, "status"), "w").write(f"{status}\n")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
