/*
 * Draws text and bars straight into the caller's pixel array. Text goes through host_overlay_text,
 * which turns each set font dot into a square painted by fill; fill clips, so a centred line wider
 * than the picture may start at a negative x. The paused, bottom-line and note functions only
 * choose scales and positions, then draw. Nothing is kept between calls, and pixels change in
 * place: dimming the same picture twice darkens it twice.
 */
#include "host/overlay.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/standin/machine.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t LIGHT_GREY = 0xAAAAAA;
constexpr uint32_t DARK = 0x101010;
constexpr uint32_t YELLOW = 0xFFFF55;
constexpr int GLYPH_W = 8;

// A negative corner moves the loop's start to 0 but not its end, so the rectangle is cut, not
// shifted: x0 = -3 with w = 8 paints columns 0 to 4.
void fill(uint32_t* pixels, int width, int height, int x0, int y0, int w, int h, uint32_t colour) {
    for (int y = y0 < 0 ? 0 : y0; y < y0 + h && y < height; ++y)
        for (int x = x0 < 0 ? 0 : x0; x < x0 + w && x < width; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
}

// Text at the scale that suits the picture: the text screen's dots are half
// the size of the graphics mode's.
int scale_for(int width) { return width >= PC_TEXT_W ? 2 : 1; }

}  // namespace

int host_overlay_text_width(const char* text, int scale) { return int(std::strlen(text)) * GLYPH_W * scale; }

void host_overlay_text(uint32_t* pixels, int width, int height, int x, int y, const char* text,
                       uint32_t colour, int scale) {
    for (const char* c = text; *c; ++c, x += GLYPH_W * scale) {
        // The cast keeps characters from 0x80 up from turning negative where char is signed.
        const uint8_t* glyph = pc_font_glyph(uint8_t(*c));
        for (int gy = 0; gy < PC_FONT_H; ++gy)
            for (int gx = 0; gx < GLYPH_W; ++gx)
                if (glyph[gy] & (0x80 >> gx)) fill(pixels, width, height, x + gx * scale, y + gy * scale, scale, scale, colour);
    }
}

void host_overlay_paused(uint32_t* pixels, int width, int height, const char* hint) {
    // A quarter of each channel; the mask drops the bits shifted in from the channel above:
    // 0xFFAA55 becomes 0x3F2A15.
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) pixels[i] = (pixels[i] >> 2) & 0x3F3F3F;
    int big = 2 * scale_for(width), small = scale_for(width);
    const char* title = "Paused";
    // Title and hint are centred as one block.
    int y = height / 2 - (PC_FONT_H * big + PC_FONT_H * small) / 2;
    host_overlay_text(pixels, width, height, (width - host_overlay_text_width(title, big)) / 2, y, title, WHITE, big);
    y += PC_FONT_H * big;
    host_overlay_text(pixels, width, height, (width - host_overlay_text_width(hint, small)) / 2, y, hint, LIGHT_GREY, small);
}

void host_overlay_bottom_line(uint32_t* pixels, int width, int height, const char* text) {
    constexpr int scale = 1;
    int h = PC_FONT_H * scale;
    fill(pixels, width, height, 0, height - h, width, h, LIGHT_GREY);
    host_overlay_text(pixels, width, height, (width - host_overlay_text_width(text, scale)) / 2, height - h, text, DARK, scale);
}

namespace {

// An empty string gives no rows, while a final '\n' gives an empty last row, since at may equal
// the size once more.
std::vector<std::string> rows_of(const std::string& lines) {
    std::vector<std::string> rows;
    for (size_t at = 0; at <= lines.size() && !lines.empty();) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        rows.push_back(lines.substr(at, end - at));
        at = end + 1;
    }
    return rows;
}

// The largest scale up to most at which every row fits the width.
int fitting_scale(const std::vector<std::string>& rows, int width, int most) {
    // The scale only shrinks from row to row, so the widest row decides: 30 characters in 640
    // pixels go from 3 (720) to 2 (480). At 1 a row still too wide is left to be clipped.
    int scale = most;
    for (const std::string& row : rows) {
        while (scale > 1 && host_overlay_text_width(row.c_str(), scale) > width) --scale;
    }
    return scale;
}

}  // namespace

void host_overlay_note(uint32_t* pixels, int width, int height, const std::string& lines) {
    std::vector<std::string> head = rows_of(lines), detail;
    auto blank = std::find(head.begin(), head.end(), std::string());
    if (blank != head.end()) {
        // Copied before the erase, which destroys these rows. Only the first blank row separates;
        // later ones stay as gaps.
        detail.assign(blank + 1, head.end());
        head.erase(blank, head.end());
    }
    if (head.empty()) return;
    // With details below, the headline gives up a size to make room.
    const int scale = fitting_scale(head, width, scale_for(width) + (detail.empty() ? 1 : 0));
    const int small = fitting_scale(detail, width, 1);
    // A quarter of a row is added between large lines: 16 * 3 * 5 / 4 = 60.
    const int line_h = PC_FONT_H * scale * 5 / 4, detail_h = PC_FONT_H * small;
    const int total = line_h * int(head.size()) + (detail.empty() ? 0 : detail_h / 2 + detail_h * int(detail.size()));
    // Centred between the middle and the line of choices at the bottom; a
    // note too tall for that rises above the middle as far as it must.
    const int bottom = height - PC_FONT_H, room = bottom - height / 2;
    // With height 400, room is 184: a total of 120 starts at 232, one of 250 at 134.
    int y = total <= room ? height / 2 + (room - total) / 2 : std::max(0, bottom - total);
    for (size_t i = 0; i < head.size(); ++i, y += line_h) {
        const char* text = head[i].c_str();
        host_overlay_text(pixels, width, height, (width - host_overlay_text_width(text, scale)) / 2, y, text,
                          i == 0 ? WHITE : YELLOW, scale);
    }
    if (detail.empty()) return;
    // The details are a block of columns: left-aligned, the block centred.
    int widest = 0;
    // One shared left edge, taken from the widest row, keeps the columns aligned.
    for (const std::string& row : detail) widest = std::max(widest, host_overlay_text_width(row.c_str(), small));
    y += detail_h / 2;
    for (const std::string& row : detail) {
        const bool marked = row.find('<') != std::string::npos;
        host_overlay_text(pixels, width, height, (width - widest) / 2, y, row.c_str(), marked ? YELLOW : LIGHT_GREY,
                          small);
        y += detail_h;
    }
}
