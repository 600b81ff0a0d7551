#!/usr/bin/env python3
"""Prints the code, data and uninitialised data of each DOS program from its
linker map, and what is left of its 64 KiB segment for the stack."""
import re
import sys

for path in sys.argv[1:]:
    sym = {}
    for line in open(path):
        m = re.match(r"\s*([0-9a-f]+)\s+[0-9a-f]+\s+0\s+1\s+(__\w+) = \.", line)
        if m:
            sym[m.group(2)] = int(m.group(1), 16)
    code = sym["__text_end"] - 0x100
    data = sym["__data_end"] - sym["__text_end"]
    bss = sym["__bss_end"] - sym["__data_end"]
    name = path.rsplit("/", 1)[-1].replace(".map", "")
    print(f"{name}: code {code} bytes, data {data}, uninitialised {bss}, "
          f"{0x10000 - sym['__bss_end']} left for the stack")
