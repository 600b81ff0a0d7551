// True-colour pictures to make palettes for, all painted by code here or by
// the asset builder: the three a palette maker is judged on (a photo-like
// landscape, the game's backdrop and its sprite sheet) and a set of harder
// cases (smooth gradients, soft shading on clear, fine texture), with the
// measure of how far a picture's colours moved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArtPicture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel, rows top to bottom
};

// photo, backdrop, sheet.
std::vector<ArtPicture> art_pictures_main();
// gradients, discs, plasma, sunset, texture.
std::vector<ArtPicture> art_pictures_set();

// False when it cannot write or read; read gives RGBA whatever the file's format.
bool art_picture_write_png(const std::string& path, const ArtPicture& picture);
bool art_picture_read_png(const std::string& path, ArtPicture* out);

// The mean distance in 8-bit RGB between the opaque pixels of a picture and
// what became of them, both first taken to the 6 bits a palette entry holds
// (the top six bits of each component, as the tool reads a PNG) and shown
// as the DAC shows them. With blur, both are first smoothed by a 3 x 3
// binomial kernel (over opaque pixels only), as the eye mixes a dither.
double art_picture_error(const ArtPicture& source, const ArtPicture& result, bool blur);
