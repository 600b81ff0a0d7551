// Scan-out: the picture the display makes of the planes through the CRTC's
// addressing, the panning, the attribute palette's owner and the DAC.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/standin/vga_state.h"

using namespace pc_vga;

namespace {

uint32_t planar_address(uint32_t ma) {
    if (vga.crtc[VGA_CRTC_UNDERLINE] & VGA_CRTC_UNDERLINE_DOUBLEWORD) return ma << 2;  // doubleword
    if (vga.crtc[VGA_CRTC_MODE_CONTROL] & VGA_CRTC_MODE_BYTE) return ma;    // byte
    int wrap_bit = (vga.crtc[VGA_CRTC_MODE_CONTROL] & VGA_CRTC_MODE_WRAP_15) ? 15 : 13;
    return (ma << 1) | ((ma >> wrap_bit) & 1);            // word
}

void dac_to_rgb(uint32_t rgb[256]) {
    for (int i = 0; i < 256; ++i) {
        uint8_t idx = uint8_t(i & vga.pel_mask);
        auto c8 = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
        rgb[i] = (c8(vga.dac[idx][0]) << 16) | (c8(vga.dac[idx][1]) << 8) | c8(vga.dac[idx][2]);
    }
}

// The unchained picture with no panning: each row is 80 words of display
// memory, one word giving four pixels.
bool linear_picture() {
    return !display_blank() && palette_to_display() && planar_address(1) == 1 && ((vga.shown_panning & 0x0F) >> 1) == 0;
}

uint32_t row_address(int y) {
    return (vga.shown_start + uint32_t(y) * uint32_t(vga.crtc[VGA_CRTC_OFFSET]) * 2) & 0xFFFF;
}

// The words row y of the linear picture shows, in place unless the row
// wraps round the end of display memory.
const uint32_t* linear_row_words(int y, uint32_t wrapped[PC_SCREEN_W / 4]) {
    const uint32_t ma = row_address(y);
    if (ma + PC_SCREEN_W / 4 <= 0x10000) return planes + ma;
    for (uint32_t i = 0; i < PC_SCREEN_W / 4; ++i) wrapped[i] = planes[(ma + i) & 0xFFFF];
    return wrapped;
}

// Words from..to of a row (all of it by default) through the colours.
void linear_row(const uint32_t* words, const uint32_t rgb[256], uint32_t* row, int from = 0,
                int to = PC_SCREEN_W / 4 - 1) {
    for (int x4 = from; x4 <= to; ++x4) {
        const uint32_t w = words[x4];
        row[4 * x4 + 0] = rgb[w & 0xFF];
        row[4 * x4 + 1] = rgb[(w >> 8) & 0xFF];
        row[4 * x4 + 2] = rgb[(w >> 16) & 0xFF];
        row[4 * x4 + 3] = rgb[w >> 24];
    }
}

// What the last scan-out that kept track made each row of its picture from.
struct ScannedRows {
    const uint32_t* out;  // that picture; null: nothing kept
    uint32_t rgb[256];
    uint32_t words[PC_SCREEN_H][PC_SCREEN_W / 4];
};
ScannedRows scanned = {};

}  // namespace

void pc_scan_out(uint32_t* out) {
    if (display_blank()) {
        std::memset(out, 0, sizeof(uint32_t) * PC_SCREEN_W * PC_SCREEN_H);
        return;
    }
    uint32_t rgb[256];
    dac_to_rgb(rgb);
    if (!palette_to_display()) {
        std::fill(out, out + PC_SCREEN_W * PC_SCREEN_H, rgb[vga.attr[VGA_ATTR_OVERSCAN]]);
        return;
    }
    if (linear_picture()) {
        uint32_t wrapped[PC_SCREEN_W / 4];
        for (int y = 0; y < PC_SCREEN_H; ++y) linear_row(linear_row_words(y, wrapped), rgb, out + y * PC_SCREEN_W);
        return;
    }
    const uint32_t row_step = uint32_t(vga.crtc[VGA_CRTC_OFFSET]) * 2;
    const int pan = (vga.shown_panning & 0x0F) >> 1;
    for (int y = 0; y < PC_SCREEN_H; ++y) {
        const uint32_t ma = vga.shown_start + uint32_t(y) * row_step;
        uint32_t* row = out + y * PC_SCREEN_W;
        for (int x = 0; x < PC_SCREEN_W; ++x) {
            uint32_t c = uint32_t(x + pan);
            uint32_t addr = planar_address(ma + (c >> 2)) & 0xFFFF;
            row[x] = rgb[(planes[addr] >> (8 * (c & 3))) & 0xFF];
        }
    }
}

namespace {

// The pixels of a row that differ between two makings of it: byte k of word
// i is pixel 4i + k.
PcRowChange words_change(const uint32_t* was, const uint32_t* now) {
    if (std::memcmp(was, now, sizeof(uint32_t) * PC_SCREEN_W / 4) == 0) return {1, 0};
    int first = 0, last = PC_SCREEN_W / 4 - 1;
    while (was[first] == now[first]) ++first;
    while (was[last] == now[last]) --last;
    const uint32_t a = was[first] ^ now[first], b = was[last] ^ now[last];
    return {int16_t(4 * first + std::countr_zero(a) / 8), int16_t(4 * last + 3 - std::countl_zero(b) / 8)};
}

// The same for a row of the picture itself.
PcRowChange pixels_change(const uint32_t* was, const uint32_t* now) {
    if (std::memcmp(was, now, sizeof(uint32_t) * PC_SCREEN_W) == 0) return {1, 0};
    int first = 0, last = PC_SCREEN_W - 1;
    while (was[first] == now[first]) ++first;
    while (was[last] == now[last]) --last;
    return {int16_t(first), int16_t(last)};
}

}  // namespace

// With the colours as before, a row is made again where its words changed.
// New colours (a fade, a cycle) may leave most pixels as they were: each row
// is made aside and compared, so that only what really changed is told.
bool pc_scan_out_changes(uint32_t* out, PcRowChange* rows) {
    if (!linear_picture()) {
        pc_scan_out_forget();
        pc_scan_out(out);
        return false;
    }
    uint32_t rgb[256];
    dac_to_rgb(rgb);
    const bool known = scanned.out == out;
    const bool same_colours = known && std::memcmp(rgb, scanned.rgb, sizeof rgb) == 0;
    uint32_t wrapped[PC_SCREEN_W / 4];
    for (int y = 0; y < PC_SCREEN_H; ++y) {
        const uint32_t* words = linear_row_words(y, wrapped);
        uint32_t* row = out + y * PC_SCREEN_W;
        if (same_colours) {
            rows[y] = words_change(scanned.words[y], words);
            if (rows[y].left > rows[y].right) continue;
            std::memcpy(scanned.words[y], words, sizeof scanned.words[y]);
            linear_row(words, rgb, row, rows[y].left / 4, rows[y].right / 4);
            continue;
        }
        std::memcpy(scanned.words[y], words, sizeof scanned.words[y]);
        uint32_t made[PC_SCREEN_W];
        linear_row(words, rgb, made);
        rows[y] = known ? pixels_change(row, made) : PcRowChange{0, PC_SCREEN_W - 1};
        if (rows[y].left <= rows[y].right) {
            std::memcpy(row + rows[y].left, made + rows[y].left, sizeof(uint32_t) * size_t(rows[y].right - rows[y].left + 1));
        }
    }
    std::memcpy(scanned.rgb, rgb, sizeof rgb);
    scanned.out = out;
    return known;
}

void pc_scan_out_forget() { scanned.out = nullptr; }
