#!/usr/bin/env python3
"""Checks that no include runs from a lower layer of the tree to a higher one.

The layers, bottom up:
  - the machines: platform/standin/ and platform/dos/, each seeing its own
    folder, the code both share (platform/common/) and the seam, never the
    other machine;
  - the seam: platform/pc.h and the register names, platform/vga_registers.h
    (and the keyboard layout, platform/key_layout.h);
  - the library: system/, palette/, storage/, display/, draw/, sound/, input/, each seeing
    the seam and only the subsystems below it, never a machine's own header;
  - the game (game/), on the library; the game's own programs
    (game/program/) on the game, the front ends and the machine;
  - the front ends (host/), on the machine alone: never the library, never
    the game.
Rules go by folder, the longest that holds a file deciding, so files may
move inside a layer without this script changing. Folders with no rule
(tests/, tools/, assets/, bench/, examples/) may include anything.

  check_layers.py [ROOT]   ROOT: the top of the tree (default: this one's)

Prints every include that breaks a rule; exits 1 when there is one, 2 when
ROOT is not a tree.
"""
import os
import re
import sys

SEAM = ("platform/pc.h", "platform/vga_registers.h")
# The keyboard layout the machines' BIOS and the library's key events share.
SEAM += ("platform/key_layout.h",)
# The version header is made by the build from the project version.
VERSION = ("bumvga/version.h",)
# The build makes the header that brings in its machine's inline part.
MACHINE_INLINE = ("bumvga/machine_inline.h",)
SYSTEM = ("system/",) + VERSION
PALETTE = ("palette/",) + SYSTEM
STORAGE = ("storage/",) + PALETTE
DISPLAY = ("display/",) + PALETTE
DRAW = ("draw/", "display/") + STORAGE
SOUND = ("sound/",) + STORAGE
# The mouse (with its cursor on the shown page) and the joysticks.
INPUT = ("input/", "display/") + PALETTE
LIBRARY = DRAW + ("sound/", "input/")
GAME = ("game/",) + LIBRARY

# folder (or file) -> (what its files may include, what they never may even
# where the first allows it). Paths are from the top of the tree.
RULES = {
    "platform/": (("platform/",), ()),
    "platform/standin/": (("platform/",), ("platform/dos/",)),
    "platform/dos/": (("platform/",), ("platform/standin/",)),
    "platform/common/": (("platform/common/",) + SEAM, ()),
    "platform/pc.h": (("platform/",) + MACHINE_INLINE, ()),
    "platform/vga_registers.h": ((), ()),
    "platform/key_layout.h": ((), ()),
    "system/": (SYSTEM + SEAM, ()),
    "palette/": (PALETTE + SEAM, ()),
    "storage/": (STORAGE + SEAM, ()),
    "display/": (DISPLAY + SEAM, ()),
    "draw/": (DRAW + SEAM, ()),
    "sound/": (SOUND + SEAM, ()),
    "input/": (INPUT + SEAM, ()),
    "game/": (GAME + SEAM, ("game/program/",)),
    "game/program/": (GAME + ("host/", "platform/"), ()),
    "host/": (("host/", "platform/"), ()),
    "bumvga/bumvga.h": (LIBRARY + SEAM, ()),
    "bumvga/version.h": ((), ()),
    "bumvga/host.h": (("host/",), ()),
}

# Programs still kept under host/ that are built on the library or the game
# rather than being front ends, and what each reaches above the machine.
# An entry whose file is gone is an error, so that the list only shrinks.
HOST_PROGRAMS = {
    "host/dos/exit_check.cpp": LIBRARY,
}

SOURCE = re.compile(r"\.(cpp|h|S|inc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def rule_for(path):
    """The rule of the longest folder (or the file itself) that holds path."""
    best = None
    for where in RULES:
        holds = path == where if not where.endswith("/") else path.startswith(where)
        if holds and (best is None or len(where) > len(best)):
            best = where
    return best


def machine_headers(root):
    """Headers a machine puts on the include path, by bare name: an angle
    include of one of these is a machine's own header (named here as
    platform/*/NAME, whichever machine builds it). The DOS machine's standard
    headers (platform/dos/include/) stand for the standard library's."""
    found = {}
    platform = os.path.join(root, "platform")
    for folder, dirs, files in os.walk(platform):
        rel = os.path.relpath(folder, root).replace(os.sep, "/")
        if rel.endswith("/include") or "/include/" in rel:
            continue
        for name in files:
            if name.endswith(".h") and rel != "platform":
                found[name] = "platform/*/" + name
    return found


def includes(root, path, machine):
    """(line number, included path from the top of the tree) of each of the
    tree's own headers that path includes."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            if kind == "<":
                if name in machine:
                    yield number, machine[name]
                continue
            if "/" not in name or name.startswith(("./", "../")):
                # From the including file's folder (the public headers
                # find each other so, installed as in the tree).
                name = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            yield number, name


def allowed(target, prefixes):
    return any(target == p or (p.endswith("/") and target.startswith(p)) for p in prefixes)


def check(root):
    """The broken rules, as messages."""
    machine = machine_headers(root)
    problems = []
    for entry, _ in HOST_PROGRAMS.items():
        if not os.path.isfile(os.path.join(root, entry)):
            problems.append(f"{entry}: listed among the programs under host/ but not there: "
                            "take it off the list in tests/layout/check_layers.py")
    for top in sorted({w.split("/")[0] for w in RULES}):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not SOURCE.search(name):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                rule = rule_for(path)
                if rule is None:
                    continue
                may, never = RULES[rule]
                may = may + HOST_PROGRAMS.get(path, ())
                for number, target in includes(root, path, machine):
                    if target == path:
                        continue
                    if allowed(target, never) or not allowed(target, may):
                        problems.append(f"{path}:{number}: includes {target}, "
                                        f"which files under {rule} may not")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    root = os.path.abspath(root)
    if not os.path.isfile(os.path.join(root, "platform", "pc.h")):
        print(f"{root}: no platform/pc.h, not the top of the tree")
        return 2
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) run against the layers")
        return 1
    print("every include runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
