#!/usr/bin/env python3
"""Compares an emulator's conformance dump with the reference (DOSBox's),
allowing only the emulators' own differences that are named on the command
line, each where it lies and with the value that emulator gives. The bytes
a named quirk covers take the reference's value; the rest is compared by
the conformance diff, which must find the dumps identical.
Usage: dump_quirks.py REFERENCE DUMP [QUIRK...]"""
import os
import subprocess
import sys
import tempfile

PALETTES = 8 + 13 * 768
PLANE = 65536
REGISTERS = PALETTES + 4 * PLANE + 768
ATTR_10 = REGISTERS + 1 + 4 + 25 + 9 + 0x10
DAC_MASK = REGISTERS + 1 + 4 + 25 + 9 + 21

# name: (offsets, the emulator's value there)
QUIRKS = {
    # QEMU's std VGA reads the DAC's pixel mask as 00h after FFh was written.
    "qemu-std-dac-mask": ([DAC_MASK], 0x00),
    # Bochs with the Cirrus VGA BIOS leaves plane bytes FA00h-FFFFh at FFh
    # after the mode set, past every page the program draws.
    "bochs-cirrus-plane-tail": ([PALETTES + p * PLANE + o for p in range(4) for o in range(0xFA00, 0x10000)], 0xFF),
    # DOSBox-X reads the attribute mode control (10h) with bit 3 set.
    "dosboxx-attr-10": ([ATTR_10], 0x49),
}


def find_diff():
    here = os.path.dirname(os.path.abspath(__file__))
    for path in (os.path.join(here, "conformance_diff.py"), os.path.join(here, "..", "..", "scripts", "conformance_diff.py")):
        if os.path.exists(path):
            return path
    raise SystemExit("no conformance_diff.py")


def main():
    reference, dump, *names = sys.argv[1:]
    ref = open(reference, "rb").read()
    got = bytearray(open(dump, "rb").read())
    for name in names:
        if name not in QUIRKS:
            raise SystemExit(f"no quirk {name}")
        offsets, value = QUIRKS[name]
        covered = 0
        for at in offsets:
            if at < len(got) and at < len(ref) and got[at] != ref[at] and got[at] == value:
                got[at] = ref[at]
                covered += 1
        print(f"{name}: {covered} bytes")
    with tempfile.NamedTemporaryFile(suffix=".DMP") as tmp:
        tmp.write(got)
        tmp.flush()
        return subprocess.call([sys.executable, find_diff(), reference, tmp.name])


if __name__ == "__main__":
    sys.exit(main())
