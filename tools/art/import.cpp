// import IN.png OUT.pcx|.cel|.sed|.ovl, or SHEET.png OUT.spr cut by a grid
// or a list of rectangles.
#include <cstdio>
#include <optional>
#include <sstream>

#include "tools/art/colour_map.h"
#include "tools/art/commands.h"
#include "tools/art/file_checks.h"
#include "tools/art/library_files.h"
#include "tools/art/numbers.h"

namespace {

struct Rect {
    long x, y, w, h;
};

struct ImportOptions {
    std::string in, out, grid, rects, palette;
    bool exact = false;
    Dither dither = Dither::none;
};

ImportOptions parse(const Args& args) {
    ImportOptions o;
    // Builds the handler for one dither option. The choice made so far goes to dither_pick along
    // with the new one, so two dither options are judged together instead of the last one winning.
    // d is captured by value because the handler runs after this call has ended.
    auto dither = [&o](Dither d) {
        return [&o, d](const std::string&) { o.dither = dither_pick("import", o.dither, d); };
    };
    Args plain = art_parse_options("import", args,
                                   {{"--grid", true, [&](const std::string& v) { o.grid = v; }},
                                    {"--rects", true, [&](const std::string& v) { o.rects = v; }},
                                    {"--palette", true, [&](const std::string& v) { o.palette = v; }},
                                    {"--exact", false, [&](const std::string&) { o.exact = true; }},
                                    {"--dither", false, dither(Dither::ordered)},
                                    {"--diffuse", false, dither(Dither::diffuse)}});
    if (plain.size() != 2) art_usage("import: give IN.png and OUT (see --help)");
    o.in = plain[0];
    o.out = plain[1];
    if (!o.grid.empty() && !o.rects.empty()) art_usage("import: --grid or --rects, not both");
    if (o.exact && o.dither != Dither::none) art_usage("import: --exact or a dither, not both");
    return o;
}

// A side of a cell or rectangle, or where one starts: what a picture can have.
constexpr long MOST_SIDE = 65535;

// Splits at the first x of either case, so "16x8" gives 16 and 8, while "16x16x2" hands "16x2" on
// as the height. Both sides must be at least 1, which grid_cells relies on when it divides by
// them.
bool parse_size(const std::string& text, long* w, long* h) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const std::string_view all(text);
    return art_parse_decimal(all.substr(0, x), 1, MOST_SIDE, w) && art_parse_decimal(all.substr(x + 1), 1, MOST_SIDE, h);
}

// Cells run left to right, then down, and that order becomes the sprite index: a 64 x 32 sheet cut
// by 16x16 gives 8 cells, with sprite 5 second in the lower row. A sheet that leaves a remainder
// is refused, so no cell is ever partial.
std::vector<Rect> grid_cells(const std::string& grid, int width, int height, const std::string& in) {
    long w = 0, h = 0;
    if (!parse_size(grid, &w, &h)) art_usage("import: --grid wants WxH, as in 16x16, not '" + grid + "'");
    if (width % w != 0 || height % h != 0)
        art_fail(in + ": " + std::to_string(width) + " x " + std::to_string(height) +
                 " is not a whole number of " + grid + " cells");
    std::vector<Rect> cells;
    for (long y = 0; y < height; y += h)
        for (long x = 0; x < width; x += w) cells.push_back({x, y, w, h});
    return cells;
}

// "x y w h" a line; '#' starts a comment to the end of the line, and blank
// lines are skipped.
std::vector<Rect> listed_rects(const std::string& path) {
    std::vector<uint8_t> bytes = art_read_file(path);
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    std::vector<Rect> rects;
    std::string line;
    // Skipped lines are counted too, so the number in an error is the line's place in the file.
    for (int number = 1; std::getline(text, line); ++number) {
        // With no '#' find gives npos, and substr then keeps the whole line.
        line = line.substr(0, line.find('#'));
        // The '\r' is in the set so that a blank line in a file with DOS line ends still counts as
        // blank.
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos) continue;
        std::istringstream fields(line);
        Rect r{};
        std::string word[5];
        fields >> word[0] >> word[1] >> word[2] >> word[3] >> word[4];
        // The fifth word is read only to catch a line with too much on it, such as "0 0 16 16 9".
        // Missing words stay empty and go to the number parser like the others.
        if (!word[4].empty() || !art_parse_decimal(word[0], 0, MOST_SIDE, &r.x) ||
            !art_parse_decimal(word[1], 0, MOST_SIDE, &r.y) || !art_parse_decimal(word[2], 1, MOST_SIDE, &r.w) ||
            !art_parse_decimal(word[3], 1, MOST_SIDE, &r.h))
            art_fail(path + ":" + std::to_string(number) + ": want 'x y w h', whole numbers up to 65535");
        rects.push_back(r);
    }
    if (rects.empty()) art_fail(path + ": no rectangles");
    return rects;
}

// Copies one rectangle out of the mapped sheet as a sprite of its own. Both checks come before the
// copy, which trusts the rectangle to lie inside the picture; the index serves only to name the
// sprite in an error.
Image cut(const Image& sheet, const Rect& r, size_t index, const std::string& in) {
    std::string what = in + ": sprite " + std::to_string(index);
    if (r.x < 0 || r.y < 0 || r.w < 1 || r.h < 1 || r.x + r.w > sheet.width || r.y + r.h > sheet.height)
        art_fail(what + ": rectangle " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                 std::to_string(r.w) + " " + std::to_string(r.h) + " is not inside the picture");
    check_sprite_size(r.w, r.h, what);
    Image out;
    out.width = int(r.w);
    out.height = int(r.h);
    for (long y = r.y; y < r.y + r.h; ++y) {
        // Pixels are one byte each with no padding between rows, so on a sheet 64 wide a rectangle
        // at x 16, y 2 starts at byte 2 * 64 + 16 = 144.
        const uint8_t* row = sheet.pixels.data() + size_t(y) * sheet.width + r.x;
        out.pixels.insert(out.pixels.end(), row, row + r.w);
    }
    return out;
}

}  // namespace

int art_import(const Args& args) {
    ImportOptions o = parse(args);
    FileKind out_kind = art_kind(o.out);
    if (art_kind(o.in) != FileKind::png) art_usage("import: " + o.in + " is not a .png");
    bool bank = out_kind == FileKind::spr;
    bool picture = out_kind == FileKind::pcx || out_kind == FileKind::cel || out_kind == FileKind::sed ||
                   out_kind == FileKind::ovl;
    if (!bank && !picture) art_usage("import: " + o.out + ": write .pcx, .cel, .sed, .ovl or .spr");
    if (!bank && (!o.grid.empty() || !o.rects.empty()))
        art_usage("import: --grid and --rects make sprite banks (.spr)");
    library_start();
    std::optional<DacPalette> given;
    if (!o.palette.empty()) {
        if (art_kind(o.palette) != FileKind::pal) art_usage("import: --palette wants a .pal file");
        given = library_load_palette(o.palette);
    }
    PngPicture png = png_load(o.in, picture ? PngUse::sprite : PngUse::sheet);
    // The whole sheet is mapped once, before any cutting, because all the sprites of a bank share
    // its one palette.
    MappedImage mapped = map_colours(png, given, o.exact, o.dither, o.in);
    if (picture) {
        check_sprite_size(mapped.image.width, mapped.image.height, o.in);
        PictureFile file;
        file.image = mapped.image;
        file.palette = mapped.palette;
        // Set for every kind of picture, though only an .ovl has a second palette; there the two
        // start out equal.
        file.second_palette = mapped.palette;
        library_save_picture(o.out, out_kind, file);
        return 0;
    }
    // With neither option the whole picture becomes the bank's single sprite, still subject to the
    // size check in cut.
    std::vector<Rect> rects = !o.rects.empty() ? listed_rects(o.rects)
                              : !o.grid.empty() ? grid_cells(o.grid, png.width, png.height, o.in)
                                                : std::vector<Rect>{{0, 0, png.width, png.height}};
    BankFile file;
    file.palette = mapped.palette;
    // Rectangles may overlap or repeat, as each sprite gets its own copy of the pixels. A bad one
    // ends the process here, before the bank is saved.
    for (size_t i = 0; i < rects.size(); ++i) file.sprites.push_back({cut(mapped.image, rects[i], i, o.in)});
    library_save_bank(o.out, file);
    return 0;
}
