// The game's pictures as the tests see them: the sprites and palette loaded
// from the built data files through the library, and the frames a run wrote,
// read back from PNG; a sprite is "seen" at a place when every one of its
// opaque pixels that lies on the screen shows there in its colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArtPicture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // colour indices, 0 transparent
};

struct GameArt {
    ArtPicture sprites[32];
    ArtPicture background;
    uint32_t rgb[256];  // the game's palette as the display shows it, 0xRRGGBB
};

// Loads the data files of the build (needs a powered-on stand-in PC).
bool game_art_load(GameArt* art);

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB
    uint32_t at(int x, int y) const { return rgb[size_t(y) * size_t(w) + size_t(x)]; }
};

bool picture_read(const std::string& path, Picture* out);
// Frame files of a run's frames directory by picture number, in order.
std::vector<unsigned long long> frame_numbers(const std::string& frames_dir);
std::string frame_path(const std::string& frames_dir, unsigned long long number);

// True when the sprite shows at (x, y): its opaque pixels above row
// row_limit (screen rows only) all have their colour.
bool sprite_seen(const GameArt& art, const Picture& p, int sprite, int x, int y,
                 int row_limit = 200);
// True when every pixel of the picture is black.
bool picture_black(const Picture& p);

// The number drawn right-aligned with its last digit's left edge at
// right - 8 on row, read back from the digit sprites; -1 when no digit shows
// there. Digits further left are read while they show, up to max_digits.
int number_seen(const GameArt& art, const Picture& p, int right, int row, int max_digits);
