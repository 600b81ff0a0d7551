// bumvga-art: pictures, sprite banks and palettes to and from PNG, on the
// library's own loaders and savers.
#include <cstdio>
#include <cstring>

#include "tools/art/art.h"
#include "tools/art/commands.h"

namespace {

constexpr const char* kHelp =
    "Usage:\n"
    "  bumvga-art import IN.png OUT.pcx|OUT.cel|OUT.sed|OUT.ovl [--palette FILE.pal] [--exact]\n"
    "  bumvga-art import SHEET.png OUT.spr [--grid WxH | --rects LIST] [--palette FILE.pal] [--exact]\n"
    "  bumvga-art export IN.spr OUTDIR\n"
    "  bumvga-art export IN.pcx|IN.cel|IN.sed|IN.ovl OUT.png\n"
    "  bumvga-art export IN.pal OUT.png|OUT.gpl\n"
    "  bumvga-art info FILE [--json]\n"
    "\n"
    "The kind of each file follows from its extension.\n"
    "import: an indexed PNG keeps its indices and palette; other PNGs are mapped\n"
    "  to the PNG's palette, or to --palette, by the nearest colour in the DAC's\n"
    "  6-bit space (without either, their own colours make the palette). Pixels\n"
    "  of alpha 0 become colour 0. --exact refuses any colour the palette does\n"
    "  not hold. --grid cuts cells row by row, left to right, into sprites 0, 1,\n"
    "  2 ...; --rects reads 'x y w h' lines ('#' starts a comment). Sprites are\n"
    "  stored packed where that is shorter.\n"
    "export: a bank gives NNN.png per sprite (colour 0 transparent) and\n"
    "  sheet.png with every sprite and its index; a palette gives a 16 x 16\n"
    "  swatch or a GIMP palette.\n"
    "Exit status: 0 done, 1 bad input (one line on stderr; no output written),\n"
    "2 bad command line.\n";

struct Command {
    const char* name;
    int (*run)(const Args&);
};
constexpr Command kCommands[] = {{"import", art_import}, {"export", art_export}, {"info", art_info}};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    for (const Command& c : kCommands)
        if (argc >= 2 && !std::strcmp(argv[1], c.name)) return c.run(Args(argv + 2, argv + argc));
    std::fputs(kHelp, stderr);
    return 2;
}
