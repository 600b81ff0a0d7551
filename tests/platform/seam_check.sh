#!/bin/bash
# The seam, as the includes show it: the library (and the game on it) reaches
# the machine only through platform/pc.h, the register names it includes and
# the keyboard layout (platform/key_layout.h),
# never names the stand-in's internals (pc_detail), and neither machine nor
# their shared code includes anything above the seam.
#
#   seam_check.sh TOP          checks the tree at TOP
#   seam_check.sh --self-test  checks that each rule catches a breach
set -u

check() {
    local top=$1 bad=0 hits
    local library=(bumvga display draw storage palette system game)
    local machines=(platform/standin platform/dos platform/common)
    local dirs=()
    for d in "${library[@]}"; do [ -d "$top/$d" ] && dirs+=("$top/$d"); done
    if [ ${#dirs[@]} -gt 0 ]; then
        hits=$(grep -rnE --include='*.h' --include='*.cpp' \
               '^\s*#\s*include\s*[<"](\.\./)*(platform/|pc_inline\.h|bumvga/machine_inline\.h)' "${dirs[@]}" |
               grep -vE '#\s*include\s*"(\.\./)*platform/(pc|vga_registers|key_layout)\.h"')
        [ -n "$hits" ] && { echo "library includes a machine's own header:"; echo "$hits"; bad=1; }
        hits=$(grep -rnw --include='*.h' --include='*.cpp' 'pc_detail' "${dirs[@]}")
        [ -n "$hits" ] && { echo "library names the stand-in's internals:"; echo "$hits"; bad=1; }
    fi
    dirs=()
    for d in "${machines[@]}"; do [ -d "$top/$d" ] && dirs+=("$top/$d"); done
    if [ ${#dirs[@]} -gt 0 ]; then
        hits=$(grep -rnE --include='*.h' --include='*.cpp' \
               '^\s*#\s*include\s*"(\.\./)*(bumvga|display|draw|storage|palette|system|game|host)/' "${dirs[@]}")
        [ -n "$hits" ] && { echo "a machine includes a header above the seam:"; echo "$hits"; bad=1; }
    fi
    return $bad
}

self_test() {
    work=$(mktemp -d) || exit 1
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/display" "$work/draw" "$work/platform/standin"
    printf '#include "platform/pc.h"\n#include "platform/vga_registers.h"\n' >"$work/display/good.cpp"
    check "$work" >/dev/null || { echo "self-test: a clean tree was refused"; exit 1; }
    local breaches=(
        'display/a.cpp:#include "platform/standin/machine.h"'
        'draw/b.h:#include <pc_inline.h>'
        'display/c.cpp:uint8_t v = pc_detail::pc_memory[0];'
        'platform/standin/d.cpp:#include "display/screen.h"'
        'display/e.h:#include "../platform/standin/machine.h"'
        'draw/f.h:#include "bumvga/machine_inline.h"'
        'platform/standin/g.h:#include "../../storage/sprite.h"'
    )
    for b in "${breaches[@]}"; do
        local file=${b%%:*} line=${b#*:}
        printf '%s\n' "$line" >"$work/$file"
        check "$work" >/dev/null && { echo "self-test: not caught: $line"; exit 1; }
        rm "$work/$file"
    done
    echo "self-test: every breach caught"
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
    exit 0
fi
check "${1:?usage: seam_check.sh TOP | --self-test}" || exit 1
echo "seam holds"
