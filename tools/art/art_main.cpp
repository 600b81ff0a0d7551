// bumvga-art: pictures, sprite banks and palettes to and from PNG, on the
// library's own loaders and savers.
#include <cstdio>
#include <cstring>

#include "tools/art/art.h"
#include "tools/art/commands.h"

namespace {

// One literal joined from adjacent strings, so each line carries its own newline. The limits,
// defaults and exit statuses in it are plain text with no link to the code that applies them, so a
// change there needs a change here too. Statuses 1 and 2 are those of art_fail and art_usage.
constexpr const char* HELP =
    "Usage:\n"
    "  bumvga-art import IN.png OUT.pcx|OUT.cel|OUT.sed|OUT.ovl [--palette FILE.pal] [--exact | --dither | --diffuse]\n"
    "  bumvga-art import SHEET.png OUT.spr [--grid WxH | --rects LIST] [--palette FILE.pal]\n"
    "      [--exact | --dither | --diffuse]\n"
    "  bumvga-art palette IN.png... OUT.pal [--colours N] [--fixed I=#RRGGBB | --fixed A-B=FILE.pal]...\n"
    "  bumvga-art remap IN.png OUT.png | IN.spr OUT.spr --palette FILE.pal [--dither | --diffuse]\n"
    "  bumvga-art export IN.spr OUTDIR\n"
    "  bumvga-art export IN.pcx|IN.cel|IN.sed|IN.ovl OUT.png [--clear]\n"
    "  bumvga-art export IN.pal OUT.png|OUT.gpl\n"
    "  bumvga-art info FILE [--json]\n"
    "  bumvga-art new DIR [--name NAME] [--native-kit DIR] [--dos-kit DIR] [--web-kit DIR]\n"
    "  bumvga-art --help | --version\n"
    "\n"
    "The kind of each file follows from its extension.\n"
    "import: an indexed PNG keeps its indices and palette; other PNGs are mapped\n"
    "  to the PNG's palette, or to --palette, by the nearest colour in the DAC's\n"
    "  6-bit space (without either, their own colours make the palette, and a\n"
    "  picture of more than 255 colours wants one made by 'palette'). Pixels of\n"
    "  alpha 0 become colour 0. --exact refuses any colour the palette does not\n"
    "  hold; --dither mixes colours between entries by an ordered pattern,\n"
    "  --diffuse by Floyd-Steinberg error diffusion (rows taken both ways in\n"
    "  turn, in the DAC's 6-bit space): smoother ramps, without a pattern.\n"
    "  --grid cuts cells row by row, left to right, into sprites 0, 1, 2 ...;\n"
    "  --rects reads 'x y w h' lines ('#' starts a comment). Sprites are stored\n"
    "  packed where that is shorter. A picture is at most 32767 a side and\n"
    "  64000 pixels; a sheet at most 65535 a side and 16777216 pixels.\n"
    "palette: one palette for the colours of all the PNGs (pixels of alpha 0\n"
    "  aside): their own colours when they fit, else chosen by a median cut by\n"
    "  variance, refined by k-means until it settles, in the DAC's 6-bit RGB\n"
    "  space (where remap and import match colours). Entry 0 is kept for clear\n"
    "  pixels (black unless fixed); --colours N fills entries 1 to N-1 only\n"
    "  (default 256); --fixed keeps an entry as given (#RRGGBB, 8 bits each) or\n"
    "  entries A to B as FILE.pal has them.\n"
    "remap: every colour to the nearest entry of --palette in the DAC's 6-bit\n"
    "  space, or mixed by --dither or --diffuse as for import; colour 0 and\n"
    "  pixels of alpha 0 stay clear.\n"
    "export: a bank gives NNN.png per sprite (colour 0 transparent) and\n"
    "  sheet.png with every sprite and its index; a picture gives an opaque PNG,\n"
    "  or with --clear one whose colour 0 is transparent; a palette gives a\n"
    "  16 x 16 swatch or a GIMP palette.\n"
    "new: a project in DIR for the stand-in PC, DOS and the web (CMakeLists.txt,\n"
    "  CMakePresets.json, main.cpp, data/hero.spr, README.md), the kits at\n"
    "  this tool's own prefix, /opt/bumvga-dos and /opt/bumvga-web unless given;\n"
    "  NAME (default: DIR's name) is 1-8 of a-z, 0-9, _.\n"
    "info --json: one JSON object on stdout; errors too are one JSON object,\n"
    "  {\"error\": ..., \"status\": ...}, on stderr.\n"
    "Exit status: 0 done, 1 bad input (one line on stderr; no output written),\n"
    "2 bad command line.\n";

// Ties the word typed as argv[1] to the function that carries it out. A new subcommand needs a row
// in command_table and its lines in HELP; the loop in main stays as it is.
struct Command {
    const char* name;
    // Its result becomes the exit status of the process, except where art_fail or art_usage ends
    // the process first.
    int (*run)(const Args&);
};
constexpr Command command_table[] = {{"import", art_import},   {"export", art_export}, {"info", art_info},
                                 {"palette", art_palette}, {"remap", art_remap}, {"new", art_new}};

}  // namespace

// Chooses by argv[1] alone. The tool's own options are recognised only in that place: in "import
// --help" the second word goes to the import command.
int main(int argc, char** argv) {
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(HELP, stdout);
        return 0;
    }
    if (argc >= 2 && !std::strcmp(argv[1], "--version")) {
        // The macro must expand to a string literal, as it is joined to the text before it at
        // compile time.
        std::puts("bumvga-art " BUMVGA_ART_VERSION);
        return 0;
    }
    // Done before the command runs, so that even an error in its first word is printed as JSON.
    // The position of --json does not matter, nor does the command. The word is not removed: the
    // command still receives it among its arguments.
    for (int i = 2; i < argc; ++i)
        if (!std::strcmp(argv[i], "--json")) art_errors_as_json();
    // The argc test guards both argv[1] and the range: with argc 2, argv + 2 equals argv + argc
    // and the arguments are empty.
    for (const Command& c : command_table)
        if (argc >= 2 && !std::strcmp(argv[1], c.name)) return c.run(Args(argv + 2, argv + argc));
    // Reached with no words at all or with an unknown command. The help is printed directly, not
    // through art_usage, so it stays plain text even after --json.
    std::fputs(HELP, stderr);
    return 2;
}
