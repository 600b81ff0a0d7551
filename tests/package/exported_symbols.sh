#!/usr/bin/env bash
# Every symbol a library archive defines for other objects to link against
# must be its public API: a name with one of the library's public prefixes
# that an installed header declares, or a name inside the namespace the
# library keeps its own helpers in. Anything else would clash with a
# program's own names. Prints each offender and fails if there is one.
#   exported_symbols.sh NM ARCHIVE HEADER...
set -euo pipefail
nm=$1
archive=$2
shift 2
headers=("$@")

# The public prefixes, and the few unprefixed names the library has always
# had (the display state, the keyboard table, the sine table ...).
prefix_re='^(scr_|blit_|spr_|rle_|bank_|pcx_|cel_|sed_|ovl_|bmp_|pal_|kbd_|snd_|sys_|mem_|txt_|work_buffer|bumvga_|pc_|wav_|card_|mix_|mouse_|joy_)'
names_re='^(screen|key_held|keys_held_count|sine_table|vram_grab)$'
internal_re='^bumvga_internal::'

declared() {  # name, function?: an installed header declares it
    if [ "$2" = yes ]; then
        grep -qE "(^|[^A-Za-z0-9_])$1\(" "${headers[@]}"
    else
        grep -qE "^extern .*[^A-Za-z0-9_]$1(\[|;| =)" "${headers[@]}"
    fi
}

bad=0
while IFS=$'\t' read -r type name; do
    [[ $name =~ $internal_re ]] && continue
    # Weak copies of the standard library's templates and inline functions,
    # and the type descriptions the sanitizer builds make of function types.
    [[ $type =~ ^[WV]$ && $name =~ ^(std::|__gnu_cxx::|__cxx|typeinfo\ for\ |typeinfo\ name\ for\ ) ]] && continue
    base=${name%%(*}
    function=no
    [ "$base" != "$name" ] && function=yes
    if [[ $base =~ $prefix_re || $base =~ $names_re ]] && declared "$base" "$function"; then
        continue
    fi
    echo "exported but not public: $name ($type)"
    bad=1
done < <("$nm" -C --defined-only "$archive" |
         awk '$2 ~ /^[A-Z]$/ { t = $2; sub(/^[^ ]+ [A-Z] /, ""); print t "\t" $0 }' | sort -u)

[ "$bad" = 0 ] || exit 1
echo "$(basename "$archive"): every exported symbol is public"
