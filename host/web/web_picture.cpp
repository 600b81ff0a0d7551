/*
 * Keeps one static picture in two pixel formats and works out the smallest box that covers what a
 * new frame changed. web_picture_take copies the changed span of each row into both copies and
 * widens the box as it goes. The other functions read that shared picture or make the next take
 * redraw it all.
 */
#include "host/web/web_picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Rows are packed at the current width, not at a fixed stride, so a change of size moves every row
// but the first.
struct Picture {
    int width = 0, height = 0;
    bool whole = true;  // the next take is drawn whole
    uint32_t pixels[PC_FRAME_MAX_PIXELS];
    uint32_t rgba[PC_FRAME_MAX_PIXELS];  // R, G, B, 255 in memory order
};

Picture s_picture;

// A span of pixels into both copies. (A plain loop, which the compiler
// turns into vector code where it has vectors.)
void take_span(const uint32_t* __restrict from, uint32_t* __restrict pixels, uint32_t* __restrict rgba, int n) {
    std::memcpy(pixels, from, sizeof(uint32_t) * size_t(n));
    for (int i = 0; i < n; ++i) {
        const uint32_t p = from[i];
        // Swaps red and blue and sets alpha: 0x00112233 becomes 0xFF332211, which little-endian
        // memory holds as 11 22 33 FF.
        rgba[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    }
}

}  // namespace

WebBox web_picture_take(const uint32_t* pixels, int width, int height, const PcRowChange* rows) {
    Picture& s = s_picture;
    // The product is taken in size_t so that large sizes cannot overflow int. A refused frame
    // leaves the picture and its whole flag as they were.
    if (width <= 0 || height <= 0 || size_t(width) * size_t(height) > size_t(PC_FRAME_MAX_PIXELS)) return {};
    const bool whole = s.whole || width != s.width || height != s.height;
    s.width = width;
    s.height = height;
    s.whole = false;
    int top = height, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        const size_t row = size_t(y) * size_t(width);
        int from = 0, to = width - 1;
        if (!whole && rows) {
            // The ends are inclusive and clamped to the row; an empty span is skipped.
            from = std::max<int>(rows[y].left, 0);
            to = std::min<int>(rows[y].right, width - 1);
            if (from > to) continue;
        } else if (!whole && std::memcmp(s.pixels + row, pixels + row, sizeof(uint32_t) * size_t(width)) == 0) {
            continue;
        }
        take_span(pixels + row + from, s.pixels + row + from, s.rgba + row + from, to - from + 1);
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, from);
        right = std::max(right, to);
    }
    // No row was taken. Otherwise the ends are inclusive, so columns 10 to 19 give a width of 10.
    if (bottom < 0) return {};
    return WebBox{left, top, right - left + 1, bottom - top + 1};
}

void web_picture_forget() { s_picture.whole = true; }

int web_picture_width() { return s_picture.width; }
int web_picture_height() { return s_picture.height; }
const uint32_t* web_picture_pixels() { return s_picture.pixels; }
const uint32_t* web_picture_rgba() { return s_picture.rgba; }
