// remap IN.png OUT.png | IN.spr OUT.spr --palette FILE.pal [--dither | --diffuse]: a
// picture or a bank moved onto another palette, each colour to the nearest
// entry; colour 0 stays clear.
#include <optional>
#include <vector>

#include "tools/art/colour_map.h"
#include "tools/art/commands.h"
#include "tools/art/diffuse.h"
#include "tools/art/library_files.h"
#include "tools/art/png_file.h"

namespace {

// The settled command line: parse fills it once, and both the bank and the picture path read it.
struct RemapOptions {
    std::string in, out, palette;
    Dither dither = Dither::none;
};


RemapOptions parse(const Args& args) {
    RemapOptions o;
    // Builds the handler for one flag. The handler holds d by copy, since it runs after this call
    // has returned, and o by reference. It hands dither_pick the mode so far along with the new
    // one, so a second dither flag is judged against the first.
    auto dither = [&o](Dither d) {
        return [&o, d](const std::string&) { o.dither = dither_pick("remap", o.dither, d); };
    };
    Args plain = art_parse_options("remap", args,
                                   {{"--palette", true, [&](const std::string& v) { o.palette = v; }},
                                    {"--dither", false, dither(Dither::ordered)},
                                    {"--diffuse", false, dither(Dither::diffuse)}});
    if (plain.size() != 2) art_usage("remap: give IN and OUT (see --help)");
    if (o.palette.empty()) art_usage("remap: give the palette with --palette FILE.pal");
    if (art_kind(o.palette) != FileKind::pal) art_usage("remap: --palette wants a .pal file");
    o.in = plain[0];
    o.out = plain[1];
    FileKind in = art_kind(o.in), out = art_kind(o.out);
    // Both ends must be of the same kind, which lets art_remap choose its path from the input
    // alone.
    if (!((in == FileKind::png && out == FileKind::png) || (in == FileKind::spr && out == FileKind::spr)))
        art_usage("remap: IN.png to OUT.png, or IN.spr to OUT.spr");
    return o;
}

// A sprite's colours diffused onto the matcher's palette; colour 0 stays clear.
void diffuse_sprite(ColourMatcher* matcher, const DacPalette& from, Image* image) {
    const size_t n = image->pixels.size();
    std::vector<uint8_t> rgb(3 * n);
    std::vector<bool> skip(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = &from[3 * size_t(image->pixels[i])];
        for (int c = 0; c < 3; ++c) rgb[3 * i + size_t(c)] = art_widen(e[c]);
        // Clear is decided by index, not colour: another entry may hold the same RGB as entry 0
        // and still be visible.
        skip[i] = image->pixels[i] == 0;
    }
    // The indices are overwritten here, which is why every source colour was first copied into
    // rgb.
    diffuse_map(matcher, image->width, image->height, rgb.data(), 3, skip, image->pixels.data());
}

void remap_bank(const RemapOptions& o, const DacPalette& palette) {
    BankFile bank = library_load_bank(o.in);
    ColourMatcher matcher;
    matcher_start(&matcher, palette, 1, o.dither == Dither::ordered);
    for (BankSprite& s : bank.sprites) {
        Image& image = s.image;
        if (o.dither == Dither::diffuse) {
            diffuse_sprite(&matcher, bank.palette, &image);
            continue;
        }
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            uint8_t c = image.pixels[i];
            if (c == 0) continue;
            const uint8_t* e = &bank.palette[3 * c];
            // Pixels lie row by row, so at width 16 pixel 35 is x 3, y 2.
            image.pixels[i] = matcher_pick(&matcher, art_widen(e[0]), art_widen(e[1]), art_widen(e[2]),
                                           int(i % size_t(image.width)), int(i / size_t(image.width)));
        }
    }
    // The old palette has to last until every sprite is done, as their indices are looked up in
    // it. From here on the new indices and the new palette belong together.
    bank.palette = palette;
    library_save_bank(o.out, bank);
}

}  // namespace

int art_remap(const Args& args) {
    RemapOptions o = parse(args);
    library_start();
    DacPalette palette = library_load_palette(o.palette);
    // A bank is rewritten by remap_bank and ends here; parse has left PNG as the only other kind.
    if (art_kind(o.in) == FileKind::spr) {
        remap_bank(o, palette);
        return 0;
    }
    PngPicture png = png_load(o.in, PngUse::sheet);
    MappedImage mapped = map_colours(png, palette, false, o.dither, o.in);
    art_publish(o.out, png_encode_indexed(mapped.image, mapped.palette, png.has_alpha));
    return 0;
}
