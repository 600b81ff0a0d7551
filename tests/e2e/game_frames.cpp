/*
 * Turns the game's data files and the PNG frames of a run into plain pixel arrays that can be
 * compared colour by colour. Art keeps palette indices and frames keep 0xRRGGBB, so the art's
 * colour table joins the two when a sprite is looked for. Numbers are read by trying the digit
 * sprites place by place.
 */
#include "tests/e2e/game_frames.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>

#include "palette/palette.h"
#include "platform/pc.h"
#include "storage/bank.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "system/file_name.h"

namespace fs = std::filesystem;

namespace {

// A sprite without pixel memory comes out at its stated size with all pixels 0, which is
// transparent.
void copy_sprite(const Sprite& s, ArtPicture* out) {
    out->w = s.width;
    out->h = s.height;
    out->px.assign(size_t(s.width) * size_t(s.height), 0);
    if (!pc_far_is_null(s.pixels)) pc_copy_out(out->px.data(), s.pixels, uint32_t(out->px.size()));
}

// Widens 6-bit palette levels to 8 bits by repeating the top bits at the bottom, so that 63 gives
// 252 + 3 = 255 and 32 gives 128 + 2 = 130.
uint32_t display_rgb(const uint8_t* e) {
    auto c8 = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
    return (c8(e[0]) << 16) | (c8(e[1]) << 8) | c8(e[2]);
}

}  // namespace

bool game_art_load(GameArt* art) {
    // The loaders take plain names; load from inside the data folder.
    fs::path back = fs::current_path();
    // The current directory belongs to the whole process, so it is put back once both files are
    // read.
    fs::current_path(GAME_DATA_DIR);
    static Sprite bank[32];
    static Sprite picture;
    // The sprites are static and outlast the call; a repeated load first releases what the last
    // one left.
    bank_free(0, 31, bank);
    spr_free(&picture);
    FileName name;
    sys_file_name(&name, "bumtor.spr");
    bool ok = bank_load(0, 31, &name, bank) == 1;
    bank_unpack(0, 31, bank, 64);
    sys_file_name(&name, "buback.pcx");
    // The load stands before the && so that it runs even when the bank failed.
    ok = pcx_load(&name, &picture) == 1 && ok;
    rle_unpack_sprite(&picture);
    fs::current_path(back);
    for (int i = 0; i < 32; ++i) copy_sprite(bank[i], &art->sprites[i]);
    copy_sprite(picture, &art->background);
    for (int i = 0; i < 256; ++i) art->rgb[i] = display_rgb(pal_loaded.rgb + 3 * i);
    return ok;
}

bool picture_read(const std::string& path, Picture* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // libpng converts to this format whatever the file holds, so three bytes per pixel can be
    // relied on below.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    out->w = int(image.width);
    out->h = int(image.height);
    out->rgb.resize(size_t(out->w) * size_t(out->h));
    for (size_t i = 0; i < out->rgb.size(); ++i) {
        out->rgb[i] = (uint32_t(bytes[3 * i]) << 16) | (uint32_t(bytes[3 * i + 1]) << 8) | bytes[3 * i + 2];
    }
    return true;
}

std::vector<unsigned long long> frame_numbers(const std::string& frames_dir) {
    std::vector<unsigned long long> numbers;
    for (const auto& e : fs::directory_iterator(frames_dir)) {
        unsigned long long n = 0;
        if (std::sscanf(e.path().filename().c_str(), "frame-%llu.png", &n) == 1) numbers.push_back(n);
    }
    // Directory order is unspecified, and sorting the numbers rather than the names stays right
    // past six digits.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::string frame_path(const std::string& frames_dir, unsigned long long number) {
    char name[64];
    std::snprintf(name, sizeof name, "/frame-%06llu.png", number);
    return frames_dir + name;
}

bool sprite_seen(const GameArt& art, const Picture& p, int sprite, int x, int y, int row_limit) {
    const ArtPicture& s = art.sprites[sprite];
    int seen = 0;
    for (int v = 0; v < s.h; ++v) {
        int py = y + v;
        if (py < 0 || py >= p.h || py >= row_limit) continue;
        for (int u = 0; u < s.w; ++u) {
            int px = x + u;
            uint8_t c = s.px[size_t(v) * size_t(s.w) + size_t(u)];
            // Transparent and off-screen pixels neither match nor fail; a sprite cut by the edge
            // is judged by the part that remains.
            if (c == 0 || px < 0 || px >= p.w) continue;
            if (p.at(px, py) != art.rgb[c]) return false;
            ++seen;
        }
    }
    // With no pixel compared there is no evidence, so a sprite wholly off the screen is not seen.
    return seen > 0;
}

bool picture_black(const Picture& p) {
    for (uint32_t c : p.rgb) {
        if (c != 0) return false;
    }
    return true;
}

// Reads from the units leftwards in steps of 8 pixels. For 42 with right at 181, the 2 is found at
// x 173 and the 4 at 165, giving 2 + 4 * 10.
int number_seen(const GameArt& art, const Picture& p, int right, int row, int max_digits) {
    int value = 0, scale = 1, digits = 0;
    for (int k = 1; k <= max_digits; ++k) {
        int found = -1;
        for (int d = 0; d < 10 && found < 0; ++d) {
            if (sprite_seen(art, p, 15 + d, right - 8 * k, row)) found = d;
        }
        // The first place without a digit ends the number, so anything further left is ignored.
        if (found < 0) break;
        value += found * scale;
        scale *= 10;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}
