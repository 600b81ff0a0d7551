// The colour text screen: 80 x 25 cells of character and attribute in the
// text buffer at B8000h, drawn with the adapter's font through the attribute
// palette and the DAC, with the cursor the CRT Controller places; and the
// BIOS side of it: the mode set's blank screen and the teletype that console
// output is written through.
//
// The buffer is plain memory here rather than planes 0 and 1 of the VGA, so
// a text screen left behind by a program survives a graphics mode's use of
// the planes, which on the real adapter it would not.
#include <cstring>

#include "platform/standin/internal.h"

namespace {

constexpr uint32_t TEXT_BASE = 0xB8000;
constexpr uint32_t TEXT_BYTES = 0x8000;  // B8000h-BFFFFh
constexpr uint8_t BLANK_ATTRIBUTE = 0x07;  // light grey on black

// BIOS data area bytes of the video state.
constexpr uint16_t BDA_VIDEO_MODE = 0x49;
constexpr uint16_t BDA_COLUMNS = 0x4A;
constexpr uint16_t BDA_CURSOR_COLUMN = 0x50;  // page 0
constexpr uint16_t BDA_CURSOR_ROW = 0x51;
constexpr uint16_t BDA_LAST_ROW = 0x84;

enum : uint8_t {
    CRTC_CURSOR_START = 0x0A,
    CRTC_CURSOR_END = 0x0B,
    CRTC_CURSOR_HIGH = 0x0E,
    CRTC_CURSOR_LOW = 0x0F,
    CRTC_OFFSET = 0x13,
    ATTR_MODE = 0x10,
};

// The VGA blinks the cursor every 16 frames and blinking characters every 32.
constexpr uint64_t CURSOR_BLINK_FRAMES = 16;
constexpr uint64_t CHARACTER_BLINK_FRAMES = 32;

uint8_t& bda(uint16_t offset) { return pc_memory[uint32_t(PC_BDA_SEGMENT) * 16 + offset]; }
uint8_t* cell(int row, int column) { return &pc_memory[TEXT_BASE + 2u * uint32_t(row * PC_TEXT_COLS + column)]; }

// As the BIOS programs it: through the index port, which it leaves as it
// found it.
void set_crtc(uint8_t index, uint8_t value) {
    uint8_t old = pc_vga_in8(0x3D4);
    pc_vga_out8(0x3D4, index);
    pc_vga_out8(0x3D5, value);
    pc_vga_out8(0x3D4, old);
}

void place_cursor(int row, int column) {
    bda(BDA_CURSOR_COLUMN) = uint8_t(column);
    bda(BDA_CURSOR_ROW) = uint8_t(row);
    uint16_t at = uint16_t(row * PC_TEXT_COLS + column);
    set_crtc(CRTC_CURSOR_HIGH, uint8_t(at >> 8));
    set_crtc(CRTC_CURSOR_LOW, uint8_t(at));
}

void blank_cells(uint8_t* at, int count) {
    for (int i = 0; i < count; ++i) {
        at[2 * i] = ' ';
        at[2 * i + 1] = BLANK_ATTRIBUTE;
    }
}

void scroll_up() {
    std::memmove(cell(0, 0), cell(1, 0), size_t(2 * PC_TEXT_COLS * (PC_TEXT_ROWS - 1)));
    blank_cells(cell(PC_TEXT_ROWS - 1, 0), PC_TEXT_COLS);
}

// One character through the teletype: the C library's text stream turns a
// line end into carriage return and line feed, as DOS has it.
void teletype(uint8_t c, int* row, int* column) {
    switch (c) {
    case '\n': *column = 0; ++*row; break;
    case '\r': *column = 0; break;
    case '\b':
        if (*column > 0) --*column;
        break;
    case '\a': break;
    case '\t':
        do teletype(' ', row, column);
        while (*column % 8 != 0);
        return;
    default:
        cell(*row, *column)[0] = c;  // the cell keeps its attribute
        if (++*column == PC_TEXT_COLS) {
            *column = 0;
            ++*row;
        }
        break;
    }
    if (*row == PC_TEXT_ROWS) {
        scroll_up();
        *row = PC_TEXT_ROWS - 1;
    }
}

uint32_t rgb_of(const uint8_t dac[3]) {
    auto c8 = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
    return (c8(dac[0]) << 16) | (c8(dac[1]) << 8) | c8(dac[2]);
}

}  // namespace

void pc_text_mode_set(bool clear) {
    bda(BDA_VIDEO_MODE) = 0x03;
    bda(BDA_COLUMNS) = PC_TEXT_COLS;
    bda(BDA_LAST_ROW) = PC_TEXT_ROWS - 1;
    if (clear) pc_text_clear();
}

void pc_text_clear() {
    for (uint32_t i = 0; i < TEXT_BYTES; i += 2) {
        pc_memory[TEXT_BASE + i] = ' ';
        pc_memory[TEXT_BASE + i + 1] = BLANK_ATTRIBUTE;
    }
    place_cursor(0, 0);
}

void pc_text_write(const char* text) {
    int row = bda(BDA_CURSOR_ROW), column = bda(BDA_CURSOR_COLUMN);
    if (row >= PC_TEXT_ROWS) row = PC_TEXT_ROWS - 1;
    if (column >= PC_TEXT_COLS) column = PC_TEXT_COLS - 1;
    for (const char* p = text; *p; ++p) teletype(uint8_t(*p), &row, &column);
    place_cursor(row, column);
}

void pc_text_cursor(int* row, int* column) {
    *row = bda(BDA_CURSOR_ROW);
    *column = bda(BDA_CURSOR_COLUMN);
}

void pc_text_place_cursor(int row, int column) {
    if (row < PC_TEXT_ROWS && column < PC_TEXT_COLS) place_cursor(row, column);
}

void pc_text_scan_out(uint32_t* out) {
    PcVgaState v;
    pc_vga_state(&v);
    if (v.refresh_off) {
        std::memset(out, 0, sizeof(uint32_t) * PC_FRAME_MAX_PIXELS);
        return;
    }
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = rgb_of(v.dac[v.attr[i] & 0x3F]);
    uint64_t frames = pc_counter.retraces;
    bool blink_attribute = v.attr[ATTR_MODE] & 0x08;
    bool blink_shown = (frames / CHARACTER_BLINK_FRAMES) % 2 == 0;
    bool cursor_shown = !(v.crtc[CRTC_CURSOR_START] & 0x20) && (frames / (CURSOR_BLINK_FRAMES / 2)) % 2 == 0;
    int cursor_first = v.crtc[CRTC_CURSOR_START] & 0x1F, cursor_last = v.crtc[CRTC_CURSOR_END] & 0x1F;
    uint32_t cursor_at = uint32_t((v.crtc[CRTC_CURSOR_HIGH] << 8) | v.crtc[CRTC_CURSOR_LOW]);
    uint32_t row_cells = uint32_t(v.crtc[CRTC_OFFSET]) * 2;
    for (int row = 0; row < PC_TEXT_ROWS; ++row) {
        for (int column = 0; column < PC_TEXT_COLS; ++column) {
            uint32_t at = v.shown_start + uint32_t(row) * row_cells + uint32_t(column);
            const uint8_t* c = &pc_memory[TEXT_BASE + ((2 * at) & (TEXT_BYTES - 1))];
            uint8_t attribute = c[1];
            uint32_t fg = colours[attribute & 0x0F];
            uint32_t bg = colours[(attribute >> 4) & (blink_attribute ? 0x07 : 0x0F)];
            bool hidden = blink_attribute && (attribute & 0x80) && !blink_shown;
            const uint8_t* glyph = pc_font_glyph(c[0]);
            bool cursor_here = cursor_shown && at == cursor_at;
            for (int y = 0; y < PC_FONT_H; ++y) {
                uint8_t bits = hidden ? 0 : glyph[y];
                if (cursor_here && y >= cursor_first && y <= cursor_last) bits = 0xFF;
                uint32_t* px = out + size_t(row * PC_FONT_H + y) * PC_TEXT_W + size_t(column) * 8;
                for (int x = 0; x < 8; ++x) px[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
}

void pc_scan_out_frame(uint32_t* out, int* width, int* height) {
    if (pc_vga_text_mode()) {
        pc_text_scan_out(out);
        *width = PC_TEXT_W;
        *height = PC_TEXT_H;
        return;
    }
    pc_scan_out(out);
    pc_scan_out_size(width, height);
}

bool pc_scan_out_frame_changes(uint32_t* out, int* width, int* height, PcRowChange* rows) {
    if (pc_vga_text_mode()) {
        pc_scan_out_forget();
        pc_scan_out_frame(out, width, height);
        return false;
    }
    const bool told = pc_scan_out_changes(out, rows);
    pc_scan_out_size(width, height);
    return told;
}
