// info FILE [--json]: the kind, the header fields, the sprites and the
// palette of a file, as text or as one JSON object.
#include <cstdio>
#include <set>

#include "tools/art/commands.h"
#include "tools/art/file_checks.h"
#include "tools/art/library_files.h"
#include "tools/art/png_file.h"

namespace {

struct SpriteFacts {
    int width, height;
    bool packed;
    uint32_t data_bytes;
    bool empty;
};

struct PaletteFacts {
    int distinct = 0;  // different colours among the 256 entries
    int used = 0;      // entries some pixel uses
};

// What art_info gathers and either printer shows. The has_ flags tell a palette that is not there
// from one whose counts are zero.
struct Report {
    std::string path, kind;
    size_t bytes = 0;
    FileFacts facts;
    std::vector<SpriteFacts> sprites;
    bool has_palette = false;
    PaletteFacts palette;
    bool has_second = false;
    PaletteFacts second;
};

// Counts colours and entries separately, so used can exceed distinct: if all 256 entries are black
// and the pixels use entries 3 and 9, distinct is 1 and used is 2. With no images used is 0.
PaletteFacts summary(const DacPalette& p, const std::vector<const Image*>& images) {
    PaletteFacts f;
    std::set<uint32_t> colours;
    for (int i = 0; i < 256; ++i) colours.insert(art_palette_key(p, i));
    f.distinct = int(colours.size());
    bool used[256] = {};
    for (const Image* image : images)
        for (uint8_t c : image->pixels) used[c] = true;
    for (bool u : used) f.used += u;
    return f;
}

// Writes the object on one line. Only the path is escaped; the kind and the header field names go
// out as they stand, so a new one must not contain a quote or backslash. Palette keys are left out
// altogether when the file has no such palette.
void print_json(const Report& r) {
    std::printf("{\"file\": %s, \"kind\": \"%s\", \"bytes\": %zu, \"header\": {", art_json_string(r.path).c_str(),
                r.kind.c_str(), r.bytes);
    for (size_t i = 0; i < r.facts.fields.size(); ++i)
        std::printf("%s\"%s\": %ld", i ? ", " : "", r.facts.fields[i].first.c_str(), r.facts.fields[i].second);
    std::printf("}, \"sprites\": [");
    for (size_t i = 0; i < r.sprites.size(); ++i) {
        const SpriteFacts& s = r.sprites[i];
        std::printf("%s{\"index\": %zu, \"width\": %d, \"height\": %d, \"packed\": %s, \"data_bytes\": %u, "
                    "\"empty\": %s}",
                    i ? ", " : "", i, s.width, s.height, s.packed ? "true" : "false", s.data_bytes,
                    s.empty ? "true" : "false");
    }
    std::printf("]");
    if (r.has_palette)
        std::printf(", \"palette\": {\"distinct_colours\": %d, \"used_entries\": %d}", r.palette.distinct,
                    r.palette.used);
    // No used count is given, because the second palette is summed up without any pixels.
    if (r.has_second) std::printf(", \"second_palette\": {\"distinct_colours\": %d}", r.second.distinct);
    std::printf("}\n");
}

// "1 entry", "2 entries".
std::string count(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void print_text(const Report& r) {
    std::printf("%s: %s, %s\n", r.path.c_str(), r.kind.c_str(), count(long(r.bytes), "byte", "bytes").c_str());
    if (!r.facts.fields.empty()) {
        std::printf("header:");
        for (const auto& [name, value] : r.facts.fields) std::printf(" %s=%ld", name.c_str(), value);
        std::printf("\n");
    }
    for (size_t i = 0; i < r.sprites.size(); ++i) {
        const SpriteFacts& s = r.sprites[i];
        if (s.empty) std::printf("sprite %zu: %d x %d, empty\n", i, s.width, s.height);
        else
            std::printf("sprite %zu: %d x %d, %s, %s of pixel data\n", i, s.width, s.height,
                        s.packed ? "packed" : "raw", count(long(s.data_bytes), "byte", "bytes").c_str());
    }
    if (r.has_palette)
        std::printf("palette: %s, %s used by pixels\n",
                    count(r.palette.distinct, "distinct colour", "distinct colours").c_str(),
                    count(r.palette.used, "entry", "entries").c_str());
    if (r.has_second)
        std::printf("second palette: %s\n", count(r.second.distinct, "distinct colour", "distinct colours").c_str());
}

void png_report(Report* r) {
    // The header says what the file is; a PNG the tool could read is read
    // whole too, so that damage past the header is reported.
    PngPicture png = png_load_header(r->path);
    // The product is taken in long, since two large int sides could overflow before the
    // comparison. The picture read is thrown away: the call matters only for failing on damage. A
    // PNG over any of the limits is reported from its header alone.
    if (long(png.width) * png.height <= PNG_SHEET_PIXELS && png.width <= PNG_SHEET_SIDE && png.height <= PNG_SHEET_SIDE)
        png_load(r->path, PngUse::sheet);
    r->facts.fields = {{"width", png.width},
                       {"height", png.height},
                       {"indexed", png.indexed},
                       {"palette_entries", long(png.palette.size() / 3)},
                       {"alpha", png.has_alpha}};
}

}  // namespace

int art_info(const Args& args) {
    bool json = false;
    Args plain = art_parse_options("info", args, {{"--json", false, [&](const std::string&) { json = true; }}});
    if (plain.size() != 1) art_usage("info: give one FILE (see --help)");
    Report r;
    r.path = plain[0];
    FileKind kind = art_kind(r.path);
    r.kind = art_kind_name(kind);
    std::vector<uint8_t> bytes = art_read_file(r.path);
    r.bytes = bytes.size();
    if (kind == FileKind::png) {
        png_report(&r);
    } else {
        r.facts = file_facts(kind, bytes);
        // Comes before the library is started, so a file whose own bytes are wrong ends with the
        // one-line problem and never reaches a loader.
        check_file(r.path, kind, bytes);
        library_start();
    }
    if (kind == FileKind::spr) {
        BankFile bank = library_load_bank(r.path);
        // These point into bank, which must stay alive and unchanged until summary has run. Empty
        // sprites are listed too, but add nothing to the used count.
        std::vector<const Image*> images;
        for (const BankSprite& s : bank.sprites) {
            r.sprites.push_back({s.image.width, s.image.height, s.packed, s.data_bytes, s.image.pixels.empty()});
            images.push_back(&s.image);
        }
        r.has_palette = true;
        r.palette = summary(bank.palette, images);
    } else if (kind == FileKind::pal) {
        r.has_palette = true;
        // A palette file has no pixels, so its used count is reported as 0.
        r.palette = summary(library_load_palette(r.path), {});
    } else if (kind != FileKind::png) {
        PictureFile p = library_load_picture(r.path, kind);
        r.sprites.push_back({p.image.width, p.image.height, p.packed, p.data_bytes, false});
        r.has_palette = true;
        // Only this palette is matched with the pixels; for an .ovl the second one gets just its
        // count of distinct colours.
        r.palette = summary(p.palette, {&p.image});
        if (kind == FileKind::ovl) {
            r.has_second = true;
            r.second = summary(p.second_palette, {});
        }
    }
    if (json) print_json(r);
    else print_text(r);
    return 0;
}
