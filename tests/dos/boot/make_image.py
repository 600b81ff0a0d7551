#!/usr/bin/env python3
"""Makes the emulator test image, a 1.44 MB floppy: the boot sector, the
stand-in DOS padded to 64 KiB, and the pack of files it serves, the
program to run first. With BUM_BOOT_FREE_KIB set, the pack also holds
"@FREEKIB", the far memory the program is to find free (tests/dos/boot/dos.cpp).
Usage: make_image.py BOOT_SECTOR STANDIN_DOS IMAGE PROGRAM [FILE...]"""
import os
import struct
import sys

SECTOR = 512
FLOPPY = 2880 * SECTOR
DOS_BYTES = 0x10000
PACK_BYTES = 0x7F000 - 0x20000  # from 2000h:0000h up to the BIOS's data


def entry(name, data):
    out = name.ljust(12, b"\0") + struct.pack("<I", len(data)) + data
    return out + b"\0" * (-len(out) % 16)


def pack(paths):
    out = bytearray()
    for path in paths:
        name = os.path.basename(path).upper().encode("ascii")
        if len(name) > 12:
            raise SystemExit(f"{path}: not an 8.3 name")
        out += entry(name, open(path, "rb").read())
    if os.environ.get("BUM_BOOT_FREE_KIB"):
        out += entry(b"@FREEKIB", struct.pack("<H", int(os.environ["BUM_BOOT_FREE_KIB"])))
    return out + b"\0" * 16


def main():
    boot_path, dos_path, image_path, *files = sys.argv[1:]
    boot = bytearray(open(boot_path, "rb").read())
    dos = open(dos_path, "rb").read()
    if len(boot) != SECTOR or boot[510:512] != b"\x55\xaa":
        raise SystemExit("not a boot sector")
    if len(dos) > DOS_BYTES:
        raise SystemExit("the stand-in DOS is over 64 KiB")
    files_pack = pack(files)
    if len(files_pack) > PACK_BYTES:
        raise SystemExit("the files do not fit in memory")
    body = dos.ljust(DOS_BYTES, b"\0") + files_pack
    body += b"\0" * (-len(body) % SECTOR)
    struct.pack_into("<H", boot, 0x1FC, len(body) // SECTOR)
    image = bytes(boot) + body
    if len(image) > FLOPPY:
        raise SystemExit("the files do not fit the floppy")
    open(image_path, "wb").write(image.ljust(FLOPPY, b"\0"))


if __name__ == "__main__":
    main()
