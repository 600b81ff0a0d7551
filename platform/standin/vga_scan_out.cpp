// Scan-out: the picture the display makes of the planes. The CRTC walks its
// scan lines from the start address, a row of the offset register's length
// at a time, each row shown for the maximum scan line's count of lines (twice
// that when double scanning), the first row from the preset row scan on, and
// back to address 0 after the line compare's line; the attribute
// controller pans each line and the DAC colours it. Pixels are the
// 256-colour mode's: four to a character clock, one from each plane.
#include <algorithm>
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

bool byte_addressing() { return planar_address(1) == 1; }

void dac_to_rgb(uint32_t rgb[256]) {
    for (int i = 0; i < 256; ++i) {
        uint8_t idx = uint8_t(i & vga.pel_mask);
        auto c8 = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
        rgb[i] = (c8(vga.dac[idx][0]) << 16) | (c8(vga.dac[idx][1]) << 8) | c8(vga.dac[idx][2]);
    }
}

// Where one scan line's pixels come from: its address counter at the left
// edge and its panning in pixels.
struct LineSource {
    uint32_t ma;
    uint8_t pan;
    bool operator==(const LineSource&) const = default;
};

// The picture as the registers lay it out: one picture row for each row of
// the CRTC when all its scan lines show the same; one for each scan line
// when some row's do not (a preset row scan, a split inside a row).
struct Layout {
    int width, height;
    int lines_per_row;  // scan lines a picture row stands for
    LineSource rows[PC_PICTURE_MAX_H];
};
Layout layout;

int line_compare() {
    const uint8_t* c = vga.crtc;
    return c[VGA_CRTC_LINE_COMPARE] | ((c[VGA_CRTC_OVERFLOW] & VGA_CRTC_OVERFLOW_LINE_COMPARE) ? 0x100 : 0) |
           ((c[VGA_CRTC_MAX_SCAN_LINE] & VGA_CRTC_MSL_LINE_COMPARE_9) ? 0x200 : 0);
}

int scan_lines_per_row() {
    const uint8_t msl = vga.crtc[VGA_CRTC_MAX_SCAN_LINE];
    return ((msl & VGA_CRTC_MSL_ROW_LINES) + 1) * ((msl & VGA_CRTC_MSL_DOUBLE_SCAN) ? 2 : 1);
}

void walk_lines(LineSource* lines, int count) {
    const uint8_t msl = vga.crtc[VGA_CRTC_MAX_SCAN_LINE];
    const int last_scan = msl & VGA_CRTC_MSL_ROW_LINES;
    const bool doubled = msl & VGA_CRTC_MSL_DOUBLE_SCAN;
    const uint32_t row_step = uint32_t(vga.crtc[VGA_CRTC_OFFSET]) * 2;
    const int split = line_compare();
    uint32_t ma = vga.shown_start;
    int scan = std::min<int>(vga.shown_preset_row, last_scan), repeat = 0;
    uint8_t pan = uint8_t((vga.shown_panning & 0x0F) >> 1);
    for (int s = 0; s < count; ++s) {
        lines[s] = LineSource{ma & 0xFFFF, pan};
        if (s == split) {
            ma = 0;
            scan = repeat = 0;
            if (vga.attr[VGA_ATTR_MODE] & VGA_ATTR_MODE_PAN_TOP_ONLY) pan = 0;
            continue;
        }
        if (doubled && ++repeat < 2) continue;
        repeat = 0;
        if (scan < last_scan) {
            ++scan;
            continue;
        }
        scan = 0;
        ma += row_step;
    }
}

void make_layout() {
    if (vga.text_mode) {  // the graphics picture's place, black
        layout.width = PC_SCREEN_W;
        layout.height = PC_SCREEN_H;
        layout.lines_per_row = 2;
        return;
    }
    const Timing t = timing_of_registers();
    layout.width = std::min(t.display_chars * 4, PC_PICTURE_MAX_W);
    const int count = std::min(t.display_lines, 2 * PC_PICTURE_MAX_H);
    static LineSource lines[2 * PC_PICTURE_MAX_H];
    walk_lines(lines, count);
    const int per_row = scan_lines_per_row();
    bool whole_rows = per_row > 1;
    for (int s = 0; whole_rows && s < count; ++s) whole_rows = lines[s] == lines[s - s % per_row];
    layout.lines_per_row = whole_rows ? per_row : 1;
    layout.height = std::min((count + layout.lines_per_row - 1) / layout.lines_per_row, PC_PICTURE_MAX_H);
    for (int y = 0; y < layout.height; ++y) layout.rows[y] = lines[y * layout.lines_per_row];
}

// The colour indexes of picture row y. In byte addressing byte k of word m
// is pixel 4m + k, so the row is a run of the planes' bytes.
void row_indexes(int y, uint8_t* out) {
    const LineSource& src = layout.rows[y];
    const int w = layout.width;
    if (byte_addressing()) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(planes);
        const uint32_t first = (4 * src.ma + src.pan) % PC_VRAM_RING_BYTES;
        const uint32_t run = std::min<uint32_t>(uint32_t(w), PC_VRAM_RING_BYTES - first);
        std::memcpy(out, bytes + first, run);
        std::memcpy(out + run, bytes, size_t(w) - run);
        return;
    }
    // A character clock's word gives its four pixels.
    uint32_t c = src.pan;
    for (int x = 0; x < w;) {
        const uint32_t word = planes[planar_address(src.ma + (c >> 2)) & 0xFFFF];
        for (uint32_t k = c & 3; k < 4 && x < w; ++k, ++c) out[x++] = uint8_t(word >> (8 * k));
    }
}

void colour_row(const uint8_t* indexes, const uint32_t rgb[256], uint32_t* row, int from, int to) {
    for (int x = from; x <= to; ++x) row[x] = rgb[indexes[x]];
}

// Whether any of n indexes is one marked in marks (one look each, no
// branch).
bool uses_any(const uint8_t* indexes, int n, const uint8_t marks[256]) {
    uint8_t any = 0;
    for (int x = 0; x < n; ++x) any |= marks[indexes[x]];
    return any != 0;
}

// What the last scan-out that kept track made each row of its picture from.
struct ScannedRows {
    const uint32_t* out;  // that picture; null: nothing kept
    int width, height;
    uint32_t rgb[256];
    uint8_t indexes[PC_PICTURE_MAX_H][PC_PICTURE_MAX_W];
};
ScannedRows scanned = {};

// Whether n bytes are the same in both: every byte is looked at, eight at a
// time with no early way out, so that the compiler makes vector code of it
// (on some targets the C library's memcmp goes a byte at a time).
bool same_bytes(const void* a, const void* b, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(a);
    const uint8_t* q = static_cast<const uint8_t*>(b);
    uint64_t differ = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        differ |= x ^ y;
    }
    for (; i < n; ++i) differ |= uint64_t(p[i] ^ q[i]);
    return differ == 0;
}

// The pixels of a row that differ between two makings of it.
template <typename T>
PcRowChange row_change(const T* was, const T* now, int width) {
    if (same_bytes(was, now, sizeof(T) * size_t(width))) return {1, 0};
    int first = 0, last = width - 1;
    while (was[first] == now[first]) ++first;
    while (was[last] == now[last]) --last;
    return {int16_t(first), int16_t(last)};
}

// A picture that shows no planes: black, or the overscan colour while the
// CPU holds the attribute palette.
bool plain_picture(uint32_t* out) {
    const size_t pixels = size_t(layout.width) * size_t(layout.height);
    if (display_blank()) {
        std::memset(out, 0, sizeof(uint32_t) * pixels);
        return true;
    }
    if (palette_to_display()) return false;
    uint32_t rgb[256];
    dac_to_rgb(rgb);
    std::fill(out, out + pixels, rgb[vga.attr[VGA_ATTR_OVERSCAN]]);
    return true;
}

}  // namespace

void pc_scan_out_size(int* width, int* height) {
    make_layout();
    *width = layout.width;
    *height = layout.height;
}

void pc_scan_out(uint32_t* out) {
    make_layout();
    if (plain_picture(out)) return;
    uint32_t rgb[256];
    dac_to_rgb(rgb);
    uint8_t indexes[PC_PICTURE_MAX_W];
    for (int y = 0; y < layout.height; ++y) {
        row_indexes(y, indexes);
        colour_row(indexes, rgb, out + size_t(y) * size_t(layout.width), 0, layout.width - 1);
    }
}

// With the colours as before, a row is made again where its indexes
// changed. New colours (a fade, a cycle) may leave most pixels as they
// were: each row is made aside and compared, so that only what really
// changed is told.
bool pc_scan_out_changes(uint32_t* out, PcRowChange* rows) {
    make_layout();
    if (plain_picture(out)) {
        pc_scan_out_forget();
        return false;
    }
    const int w = layout.width;
    uint32_t rgb[256];
    dac_to_rgb(rgb);
    const bool known = scanned.out == out && scanned.width == w && scanned.height == layout.height;
    const bool same_colours = known && std::memcmp(rgb, scanned.rgb, sizeof rgb) == 0;
    // New colours: a row with the indexes it had, none of them a colour
    // that changed, is as it was (a palette cycle touches a few colours).
    uint8_t recoloured[256] = {};
    if (known && !same_colours) {
        for (int i = 0; i < 256; ++i) recoloured[i] = rgb[i] != scanned.rgb[i];
    }
    uint8_t indexes[PC_PICTURE_MAX_W];
    for (int y = 0; y < layout.height; ++y) {
        row_indexes(y, indexes);
        uint32_t* row = out + size_t(y) * size_t(w);
        if (same_colours) {
            rows[y] = row_change(scanned.indexes[y], indexes, w);
            if (rows[y].left > rows[y].right) continue;
            std::memcpy(scanned.indexes[y], indexes, size_t(w));
            colour_row(indexes, rgb, row, rows[y].left, rows[y].right);
            continue;
        }
        if (known && same_bytes(scanned.indexes[y], indexes, size_t(w)) && !uses_any(indexes, w, recoloured)) {
            rows[y] = PcRowChange{1, 0};
            continue;
        }
        std::memcpy(scanned.indexes[y], indexes, size_t(w));
        uint32_t made[PC_PICTURE_MAX_W];
        colour_row(indexes, rgb, made, 0, w - 1);
        rows[y] = known ? row_change(row, made, w) : PcRowChange{0, int16_t(w - 1)};
        if (rows[y].left <= rows[y].right) {
            std::memcpy(row + rows[y].left, made + rows[y].left, sizeof(uint32_t) * size_t(rows[y].right - rows[y].left + 1));
        }
    }
    std::memcpy(scanned.rgb, rgb, sizeof rgb);
    scanned.out = out;
    scanned.width = w;
    scanned.height = layout.height;
    return known;
}

void pc_scan_out_forget() { scanned.out = nullptr; }

void pc_vga_display(PcDisplay* out) {
    const Timing t = vga.text_mode ? frame_timing : timing_of_registers();
    make_layout();
    *out = PcDisplay{};
    out->dot_clock_hz = t.dot_clock_hz;
    out->line_ns = t.line_ns;
    out->frame_ns = t.frame_ns();
    out->refresh_hz = 1e9 / double(t.frame_ns());
    out->total_chars = t.total_chars;
    out->display_chars = t.display_chars;
    out->dots_per_char = t.dots_per_char;
    out->lines = t.lines;
    out->display_lines = t.display_lines;
    out->vretrace_first = t.vretrace_first;
    out->vretrace_lines = t.vretrace_lines;
    out->width = layout.width;
    out->height = layout.height;
    out->lines_per_row = layout.lines_per_row;
    out->scan_lines_per_row = scan_lines_per_row();
    out->row_bytes = uint16_t(planar_address(uint32_t(vga.crtc[VGA_CRTC_OFFSET]) * 2));
    out->start = vga.shown_start;
    out->panning = vga.shown_panning;
    out->preset_row = vga.shown_preset_row;
    out->line_compare = line_compare();
}
