// palette IN.png... OUT.pal [--colours N] [--fixed I=#RRGGBB | A-B=FILE.pal]:
// one palette for the colours of every picture given.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tools/art/commands.h"
#include "tools/art/library_files.h"
#include "tools/art/numbers.h"
#include "tools/art/png_file.h"
#include "tools/art/quantise.h"

namespace {

struct PaletteOptions {
    std::vector<std::string> inputs;
    std::string out;
    // Counts entry 0 as well: with 16, the pictures' colours get entries 1 to 15, less any fixed
    // ones among them.
    int colours = 256;
    std::vector<std::string> fixed;
};

int parse_count(const std::string& text) {
    long n = 0;
    if (!art_parse_decimal(text, 2, 256, &n))
        art_usage("palette: --colours wants a number from 2 to 256, not '" + text + "'");
    return int(n);
}

// The option handlers write into o while the arguments are read; what is left over is the
// pictures, then the output. The output must come off the end before the rest is taken as inputs.
PaletteOptions parse(const Args& args) {
    PaletteOptions o;
    auto count = [&](const std::string& v) { o.colours = parse_count(v); };
    Args plain = art_parse_options("palette", args,
                                   {{"--colours", true, count},
                                    {"--colors", true, count},
                                    {"--fixed", true, [&](const std::string& v) { o.fixed.push_back(v); }}});
    if (plain.size() < 2) art_usage("palette: give one or more IN.png and OUT.pal (see --help)");
    o.out = plain.back();
    plain.pop_back();
    o.inputs = plain;
    if (art_kind(o.out) != FileKind::pal) art_usage("palette: " + o.out + ": write a .pal");
    for (const std::string& in : o.inputs)
        if (art_kind(in) != FileKind::png) art_usage("palette: " + in + " is not a .png");
    return o;
}

// "I=#RRGGBB" (8-bit components, as an editor shows them) or "A-B=FILE.pal"
// (entries A to B as that palette has them).
void add_fixed(const std::string& text, FixedEntries* fixed) {
    // The code after each bad() counts on art_usage not returning: without an '=', eq is npos and
    // the two views below would have no valid bounds.
    auto bad = [&]() { art_usage("palette: --fixed wants I=#RRGGBB or A-B=FILE.pal, not '" + text + "'"); };
    const size_t eq = text.find('=');
    if (eq == std::string::npos) bad();
    const std::string_view what(text.data(), eq), value(text.data() + eq + 1, text.size() - eq - 1);
    long a = 0, b = 0;
    unsigned long rgb = 0;
    if (!value.empty() && value[0] == '#') {
        // "12=#FF8000" gives a = 12 and rgb = 0xFF8000, cut into FF, 80 and 00, each then narrowed
        // to the DAC's range.
        if (!art_parse_decimal(what, 0, 255, &a) || !art_parse_hex(value.substr(1), 6, &rgb)) bad();
        (*fixed)[size_t(a)] =
            int32_t(art_colour_key(art_narrow(uint8_t(rgb >> 16)), art_narrow(uint8_t(rgb >> 8)), art_narrow(uint8_t(rgb))));
        return;
    }
    // "16-31=FILE.pal" gives a = 16 and b = 31. Only the part before '=' is searched, so a dash in
    // the file's name does no harm.
    const size_t dash = what.find('-');
    if (dash == std::string_view::npos || !art_parse_decimal(what.substr(0, dash), 0, 255, &a) ||
        !art_parse_decimal(what.substr(dash + 1), 0, 255, &b) || a > b)
        bad();
    std::string file(value);
    if (file.empty() || art_kind(file) != FileKind::pal) bad();
    DacPalette from = library_load_palette(file);
    // Entries keep their numbers: 16 of the file becomes 16 here. Where two --fixed options name
    // the same entry, the later one wins.
    for (long i = a; i <= b; ++i) (*fixed)[size_t(i)] = int32_t(art_palette_key(from, int(i)));
}

}  // namespace

// Counts the colours of all the pictures in one table and quantises once, so a colour weighs by
// its pixels over the whole set.
int art_palette(const Args& args) {
    PaletteOptions o = parse(args);
    library_start();
    FixedEntries fixed;
    // -1 marks an entry as free; quantise takes 0 and up as a colour key.
    fixed.fill(-1);
    fixed[0] = 0;  // clear: black unless given
    for (const std::string& f : o.fixed) add_fixed(f, &fixed);
    // Zeroed lazily by the system, so that only the parts a picture's
    // colours fall in are ever touched; the keys met are listed as met.
    std::unique_ptr<uint64_t, decltype(&std::free)> table(
        static_cast<uint64_t*>(std::calloc(ART_COLOUR_KEYS, sizeof(uint64_t))), &std::free);
    if (!table) art_fail("out of memory");
    uint64_t* counts = table.get();
    std::vector<uint32_t> met;
    for (const std::string& in : o.inputs) {
        PngPicture png = png_load(in, PngUse::sheet);
        size_t n = size_t(png.width) * size_t(png.height);
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* p = &png.rgba[4 * i];
            // Only an alpha of 0 is left out; a pixel of alpha 1 counts as much as an opaque one.
            if (p[3] == 0) continue;  // clear: colour 0
            uint32_t k = art_colour_key(art_narrow(p[0]), art_narrow(p[1]), art_narrow(p[2]));
            // The old count is 0 only at the first meeting, so met holds each key once.
            if (counts[k]++ == 0) met.push_back(k);
        }
    }
    // Sorted by key, so that the order of the pictures and their pixels cannot change the palette.
    std::sort(met.begin(), met.end());
    std::vector<ColourCount> colours;
    for (uint32_t k : met) colours.push_back({k, counts[k]});
    library_save_palette(o.out, quantise(colours, fixed, o.colours));
    return 0;
}
