#!/usr/bin/env python3
"""The layer check on small trees of one include each: the includes that
run down the layers pass, each kind that runs up or sideways is caught."""
import os
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# (file, what it includes, whether the check must object)
CASES = [
    ("draw/packed.cpp", '"storage/rle.h"', False),
    ("storage/draw_pixels.cpp", '"draw/blit.h"', True),
    ("storage/bank_file.cpp", '"palette/palette.h"', False),
    ("palette/fade.cpp", '"storage/rle.h"', True),
    ("system/words.cpp", '"display/screen.h"', True),
    ("display/screen.cpp", '"platform/pc.h"', False),
    ("display/screen.cpp", '"platform/vga_registers.h"', False),
    ("display/screen.cpp", '"platform/standin/machine.h"', True),
    ("display/screen.cpp", '"platform/machine.h"', True),
    ("palette/dac.cpp", "<pc_inline.h>", True),
    ("palette/dac.cpp", "<cstdint>", False),
    ("draw/blit.h", '"host/session.h"', True),
    ("storage/rle.h", '"game/state.h"', True),
    ("game/state.cpp", '"draw/blit.h"', False),
    ("game/state.cpp", '"host/session.h"', True),
    ("game/program/main.cpp", '"host/session.h"', False),
    ("game/program/main.cpp", '"game/game.h"', False),
    ("game/holes.cpp", '"game/program/pointer_holes.h"', True),
    ("host/session.cpp", '"platform/standin/machine.h"', False),
    ("host/window/window.cpp", '"host/session.h"', False),
    ("host/window/window.cpp", '"game/holes.h"', True),
    ("host/capture/frame_png.cpp", '"display/screen.h"', True),
    ("platform/standin/vga_dac.cpp", '"platform/standin/vga_state.h"', False),
    ("platform/standin/vga_dac.cpp", '"platform/common/far_math.h"', False),
    ("platform/standin/vga_dac.cpp", '"platform/dos/internal.h"', True),
    ("platform/dos/memory.cpp", '"platform/standin/internal.h"', True),
    ("platform/dos/memory.cpp", '"system/utilities.h"', True),
    ("platform/common/far_math.cpp", '"platform/standin/internal.h"', True),
    ("platform/pc.h", '"display/screen.h"', True),
    ("tests/draw/blit_test.cpp", '"host/session.h"', False),
    ("bumvga/bumvga.h", '"draw/blit.h"', False),
    ("bumvga/bumvga.h", '"game/game.h"', True),
    ("storage/bank.h", '"../system/file_name.h"', False),
    ("storage/bank.h", '"../draw/blit.h"', True),
    ("palette/fade.h", '"../platform/standin/machine.h"', True),
    ("palette/palette.h", '"cycle.h"', False),
    ("platform/pc.h", '"bumvga/machine_inline.h"', False),
    ("display/pixels.h", '"bumvga/machine_inline.h"', True),
    ("platform/standin/pc_inline.h", '"../pc.h"', False),
    ("platform/standin/pc_inline.h", '"../dos/pc_inline.h"', True),
]


def tree(root, path, include):
    files = {"platform/pc.h": "#include <pc_inline.h>\n",
             "platform/standin/pc_inline.h": "",
             "platform/dos/pc_inline.h": "",
             "platform/dos/include/cstdint": ""}
    # The host programs the check still lets reach the game, there so that
    # none is reported missing.
    for program in check_layers.HOST_PROGRAMS:
        files.setdefault(program, "")
    files[path] = files.get(path, "") + f"#include {include}\n"
    for name, text in files.items():
        full = os.path.join(root, name)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a") as f:
            f.write(text)


def main():
    failures = 0
    for path, include, broken in CASES:
        with tempfile.TemporaryDirectory() as root:
            tree(root, path, include)
            problems = check_layers.check(root)
            caught = any(p.startswith(path + ":") for p in problems)
            others = [p for p in problems if not p.startswith(path + ":")]
            if caught != broken or others:
                failures += 1
                want = "an objection" if broken else "none"
                print(f"{path} including {include}: want {want}, got {problems or 'none'}")
    with tempfile.TemporaryDirectory() as root:
        tree(root, "game/state.cpp", '"game/holes.h"')
        os.remove(os.path.join(root, "host/dos/exit_check.cpp"))
        if not any(p.startswith("host/dos/exit_check.cpp:") for p in check_layers.check(root)):
            failures += 1
            print("a host program listed but gone is not reported")
    print(f"{len(CASES) + 1 - failures} of {len(CASES) + 1} cases as they should be")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
