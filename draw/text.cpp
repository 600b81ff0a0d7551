// Text drawn plane by plane: every pixel of a line that falls in one plane
// is written under one Map Mask, so a line costs four plane selections
// whatever its length.
#include "draw/text.h"

#include <algorithm>

#include "display/screen.h"
#include "display/vram.h"

namespace {

struct Line {
    int32_t x, y;
    const char* text;
    int32_t length;  // characters, up to the end of the line
};

int32_t line_length(const char* text) {
    int32_t n = 0;
    while (text[n] != '\0' && text[n] != '\n') ++n;
    return n;
}

void put(uint16_t offset, uint8_t colour) {
    if (screen.read_before_write) scr_vram_read8(screen.vram_segment, offset);
    scr_vram_write8(screen.vram_segment, offset, colour);
}

// The part of the line's cells inside the clip rectangle, plane by plane;
// the cell pixels without a glyph pixel get background when opaque.
void draw_line(const Line& l, const TextFont* font, uint8_t colour, uint8_t background, bool opaque) {
    int32_t x0 = std::max<int32_t>(l.x, screen.clip_left);
    int32_t x1 = std::min<int32_t>(l.x + l.length * font->width - 1, screen.clip_right);
    int32_t y0 = std::max<int32_t>(l.y, screen.clip_top);
    int32_t y1 = std::min<int32_t>(l.y + font->height - 1, screen.clip_bottom);
    if (x0 > x1 || y0 > y1) return;
    for (int32_t plane = 0; plane < 4; ++plane) {
        int32_t first = x0 + ((plane - x0) & 3);
        if (first > x1) continue;
        scr_set_plane_mask(uint8_t(1 << plane));
        for (int32_t row = y0; row <= y1; ++row) {
            uint16_t offset = screen.draw_rows[row];
            int32_t glyph_row = row - l.y;
            for (int32_t px = first; px <= x1; px += 4) {
                int32_t i = px - l.x;
                uint8_t bits = txt_glyph(font, l.text[i / font->width])[glyph_row / font->row_height];
                bool on = (bits & (0x80 >> (i % font->width))) != 0;
                if (on || opaque) put(uint16_t(offset + (px >> 2)), on ? colour : background);
            }
        }
    }
}

void draw_text(int16_t x, int16_t y, const char* text, const TextFont* font, uint8_t colour,
               uint8_t background, bool opaque) {
    if (font->width == 0 || font->width > 8 || font->height == 0 || font->row_height == 0) return;
    Line l = {x, y, text, 0};
    for (;;) {
        l.length = line_length(l.text);
        draw_line(l, font, colour, background, opaque);
        if (l.text[l.length] == '\0') return;
        l.text += l.length + 1;
        l.y += font->height;
    }
}

}  // namespace

const uint8_t* txt_glyph(const TextFont* font, char c) {
    uint8_t code = uint8_t(c);
    int index = code >= TXT_FIRST_CHAR && code <= TXT_LAST_CHAR ? code - TXT_FIRST_CHAR : TXT_GLYPHS - 1;
    return font->glyphs + index * (font->height / font->row_height);
}

void txt_draw(int16_t x, int16_t y, const char* text, const TextFont* font, uint8_t colour) {
    draw_text(x, y, text, font, colour, 0, false);
}

void txt_draw_on(int16_t x, int16_t y, const char* text, const TextFont* font, uint8_t colour,
                 uint8_t background) {
    draw_text(x, y, text, font, colour, background, true);
}

int16_t txt_width(const char* text, const TextFont* font) {
    int32_t widest = 0;
    for (;;) {
        int32_t n = line_length(text);
        widest = std::max(widest, n * font->width);
        if (text[n] == '\0') break;
        text += n + 1;
    }
    return int16_t(std::min<int32_t>(widest, INT16_MAX));
}
