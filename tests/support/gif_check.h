// Reads an animated GIF back the way a browser plays it, and holds it up
// against the frames the same run wrote as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GifShownFrame {
    std::vector<uint32_t> rgb;  // the whole picture after this frame, 0xRRGGBB
    int delay = 0;              // 1/100 s
    bool local_palette = false;
    int disposal = 0;
};

struct GifMovie {
    int w = 0, h = 0;
    bool loops = false;  // has the loop-for-ever extension
    std::vector<GifShownFrame> frames;
};

// False (with error set) when the file cannot be read as a GIF.
bool gif_read(const std::string& path, GifMovie* out, std::string* error);

struct PngFrame {
    uint64_t number;             // refresh number, as the files are named
    std::vector<uint32_t> rgb;
};

// Empty when the movie plays the frames (in refresh order) at the machine's
// speed: every delay at least 2/100 s, each frame starting at its machine
// time rounded to 1/100 s from the first, each showing exactly what the PNG
// frames of its span show. Otherwise what is wrong, the first thing found.
std::string gif_plays_frames(const GifMovie& movie, const std::vector<PngFrame>& frames);
