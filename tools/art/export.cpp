// export IN.spr OUTDIR, IN.pcx|.cel|.sed|.ovl OUT.png, IN.pal OUT.png|.gpl.
#include <cstdio>
#include <filesystem>

#include "tools/art/commands.h"
#include "tools/art/library_files.h"
#include "tools/art/png_file.h"
#include "tools/art/sheet.h"

namespace {

constexpr int SWATCH = 16;  // pixels a side of one palette entry

void export_bank(const std::string& in, const std::string& dir) {
    // A name of a kind of file is a slip for a folder's name, not a folder
    // to make.
    if (art_kind(dir) != FileKind::other)
        art_usage("export: " + dir + ": a bank exports to a folder (NNN.png and sheet.png), not a ." +
                  art_kind_name(art_kind(dir)) + " file");
    // The bank is loaded before the folder is made, so a bank that cannot be read leaves no new
    // folder behind.
    BankFile bank = library_load_bank(in);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) art_fail(dir + ": cannot make this folder");
    for (size_t i = 0; i < bank.sprites.size(); ++i) {
        const Image& image = bank.sprites[i].image;
        // The number still counts: if sprite 4 is empty, sprite 5 is written as 005.png and
        // 004.png is missing, so file names keep matching the bank's indexes.
        if (image.pixels.empty()) continue;  // an empty entry has no picture
        char name[32];
        std::snprintf(name, sizeof name, "%03zu.png", i);
        art_publish((std::filesystem::path(dir) / name).string(), png_encode_indexed(image, bank.palette, true));
    }
    SheetPicture sheet = sheet_draw(bank);
    art_publish((std::filesystem::path(dir) / "sheet.png").string(),
                png_encode_rgb(sheet.width, sheet.height, sheet.pixels));
}

// The name comes by value because control characters in it are replaced. A line break left in
// would end the Name line early and put the rest among the header lines.
std::vector<uint8_t> gimp_palette(const DacPalette& p, std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';  // one line, whatever the file name
    std::string text = "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n";
    for (int i = 0; i < 256; ++i) {
        char line[48];
        std::snprintf(line, sizeof line, "%3d %3d %3d\tIndex %d\n", art_widen(p[3 * i]), art_widen(p[3 * i + 1]),
                      art_widen(p[3 * i + 2]), i);
        text += line;
    }
    return {text.begin(), text.end()};
}

// A picture of 256 x 256 pixels with the entries in 16 rows of 16, each a flat square. The pixel
// at x 35, y 20 is in square column 2, row 1, and so gets index 1 * 16 + 2 = 18.
Image swatch() {
    Image image;
    image.width = image.height = 16 * SWATCH;
    image.pixels.resize(size_t(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[size_t(y) * image.width + x] = uint8_t((y / SWATCH) * 16 + x / SWATCH);
    return image;
}

}  // namespace

int art_export(const Args& args) {
    bool clear = false;
    Args plain = art_parse_options("export", args, {{"--clear", false, [&](const std::string&) { clear = true; }}});
    if (plain.size() != 2) art_usage("export: give IN and OUT (see --help)");
    const std::string& in = plain[0];
    const std::string& out = plain[1];
    FileKind kind = art_kind(in), out_kind = art_kind(out);
    // Refused here rather than ignored, so that nobody takes --clear to have changed a bank or a
    // palette export.
    if (clear && kind != FileKind::pcx && kind != FileKind::cel && kind != FileKind::sed && kind != FileKind::ovl)
        art_usage("export: --clear is for pictures (a bank's colour 0 is always clear)");
    library_start();
    switch (kind) {
        case FileKind::spr:
            export_bank(in, out);
            return 0;
        case FileKind::pcx:
        case FileKind::cel:
        case FileKind::sed:
        case FileKind::ovl: {
            if (out_kind != FileKind::png) art_usage("export: " + out + ": a picture exports to .png");
            PictureFile picture = library_load_picture(in, kind);
            // A picture is a backdrop, shown whole (the page it goes on is
            // cleared to colour 0 too), so colour 0 stays a colour unless asked.
            art_publish(out, png_encode_indexed(picture.image, picture.palette, clear));
            return 0;
        }
        case FileKind::pal: {
            DacPalette palette = library_load_palette(in);
            // Colour 0 is written as a colour here, since the swatch has to show all 256 entries,
            // the first included.
            if (out_kind == FileKind::png) art_publish(out, png_encode_indexed(swatch(), palette, false));
            else if (out_kind == FileKind::gpl)
                art_publish(out, gimp_palette(palette, std::filesystem::path(in).stem().string()));
            else art_usage("export: " + out + ": a palette exports to .png or .gpl");
            return 0;
        }
        default:
            art_usage("export: " + in + ": read .spr, .pcx, .cel, .sed, .ovl or .pal");
    }
}
