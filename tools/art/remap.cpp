// remap IN.png OUT.png | IN.spr OUT.spr --palette FILE.pal [--dither]: a
// picture or a bank moved onto another palette, each colour to the nearest
// entry; colour 0 stays clear.
#include <optional>

#include "tools/art/colour_map.h"
#include "tools/art/commands.h"
#include "tools/art/library_files.h"
#include "tools/art/png_file.h"

namespace {

struct RemapOptions {
    std::string in, out, palette;
    bool dither = false;
};

RemapOptions parse(const Args& args) {
    RemapOptions o;
    Args plain = art_parse_options("remap", args,
                                   {{"--palette", true, [&](const std::string& v) { o.palette = v; }},
                                    {"--dither", false, [&](const std::string&) { o.dither = true; }}});
    if (plain.size() != 2) art_usage("remap: give IN and OUT (see --help)");
    if (o.palette.empty()) art_usage("remap: give the palette with --palette FILE.pal");
    if (art_kind(o.palette) != FileKind::pal) art_usage("remap: --palette wants a .pal file");
    o.in = plain[0];
    o.out = plain[1];
    FileKind in = art_kind(o.in), out = art_kind(o.out);
    if (!((in == FileKind::png && out == FileKind::png) || (in == FileKind::spr && out == FileKind::spr)))
        art_usage("remap: IN.png to OUT.png, or IN.spr to OUT.spr");
    return o;
}

void remap_bank(const RemapOptions& o, const DacPalette& palette) {
    BankFile bank = library_load_bank(o.in);
    ColourMatcher matcher;
    matcher_start(&matcher, palette, 1, o.dither);
    for (BankSprite& s : bank.sprites) {
        Image& image = s.image;
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            uint8_t c = image.pixels[i];
            if (c == 0) continue;
            const uint8_t* e = &bank.palette[3 * c];
            image.pixels[i] = matcher_pick(&matcher, art_widen(e[0]), art_widen(e[1]), art_widen(e[2]),
                                           int(i % size_t(image.width)), int(i / size_t(image.width)));
        }
    }
    bank.palette = palette;
    library_save_bank(o.out, bank);
}

}  // namespace

int art_remap(const Args& args) {
    RemapOptions o = parse(args);
    library_start();
    DacPalette palette = library_load_palette(o.palette);
    if (art_kind(o.in) == FileKind::spr) {
        remap_bank(o, palette);
        return 0;
    }
    PngPicture png = png_load(o.in, PngUse::sheet);
    MappedImage mapped = map_colours(png, palette, false, o.dither, o.in);
    art_publish(o.out, png_encode_indexed(mapped.image, mapped.palette, png.has_alpha));
    return 0;
}
