// The VGA: four planes, latches, the register blocks, the DAC, the display
// timing and the scan-out.
//
// The planes are stored interleaved: byte p of word o is plane p at offset o,
// so a latch load is one word read, a write to all planes one masked word
// store, and the scan-out of four neighbouring pixels one word. Whenever a
// register that shapes CPU accesses changes, the fast-path record in
// pc_vga_fast is brought up to date; the inline accessors in pc.h use it.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/standin/internal.h"

namespace {

uint32_t (&planes)[0x10000] = pc_vga_planes;  // the model's own short name

struct Vga {
    uint8_t seq[8];
    uint8_t gc[16];
    uint8_t crtc[32];
    uint8_t attr[32];
    uint8_t seq_index, gc_index, crtc_index, attr_index;
    bool attr_data_next;
    uint8_t misc_output;
    uint8_t dac[256][3];
    uint8_t dac_write_index, dac_read_index;
    uint8_t dac_write_component, dac_read_component;
    bool dac_reading;
    uint8_t pel_mask;
    uint16_t shown_start;
    uint8_t shown_panning;
    bool text_mode;
    uint8_t last_status;
    int status_repeats;
};
Vga vga;

std::vector<PcVramAccess> vram_log;
uint32_t vram_log_capacity = 0;
bool vram_logging = false;

bool chained() { return vga.seq[VGA_SEQ_MEMORY_MODE] & 0x08; }

// Byte lanes of the planes a Map Mask enables.
constexpr uint32_t LANES[16] = {
    0x00000000, 0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FF0000, 0x00FF00FF, 0x00FFFF00, 0x00FFFFFF,
    0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF,
};
uint32_t lanes_of(uint8_t mask) { return LANES[mask & 0x0F]; }

void update_fast_path() {
    uint8_t mask = vga.seq[VGA_SEQ_MAP_MASK] & 0x0F;
    pc_vga_fast.lanes = lanes_of(mask);
    bool plain = !vram_logging && !chained();
    bool cpu_store = plain && (vga.gc[VGA_GC_MODE] & 3) == 0 && vga.gc[VGA_GC_DATA_ROTATE] == 0 &&
                     vga.gc[VGA_GC_BIT_MASK] == 0xFF && (vga.gc[VGA_GC_ENABLE_SET_RESET] & 0x0F) == 0;
    bool latch_store = plain && (vga.gc[VGA_GC_MODE] & 3) == 1;
    bool read_plain = plain && (vga.gc[VGA_GC_MODE] & 0x08) == 0;
    pc_vga_fast.read_shift = read_plain ? uint8_t(8 * (vga.gc[VGA_GC_READ_MAP] & 3)) : PC_VGA_READ_SLOW;
    pc_vga_fast.write_kind = cpu_store ? PC_VGA_WRITE_CPU : latch_store ? PC_VGA_WRITE_LATCHES : PC_VGA_WRITE_SLOW;
    if (cpu_store && mask != 0 && (mask & (mask - 1)) == 0) {
        pc_vga_fast.write_kind = PC_VGA_WRITE_ONE_PLANE;
        pc_vga_fast.one_plane = uint8_t(std::countr_zero(unsigned(mask)));
    }
}

// What a new Map Mask changes in the fast path: the lanes, and which of the
// plain CPU stores it is (every other kind is the same for any mask).
void update_map_mask() {
    const uint8_t mask = vga.seq[VGA_SEQ_MAP_MASK] & 0x0F;
    pc_vga_fast.lanes = lanes_of(mask);
    const uint8_t kind = pc_vga_fast.write_kind;
    if (kind != PC_VGA_WRITE_CPU && kind != PC_VGA_WRITE_ONE_PLANE) return;
    if (mask != 0 && (mask & (mask - 1)) == 0) {
        pc_vga_fast.write_kind = PC_VGA_WRITE_ONE_PLANE;
        pc_vga_fast.one_plane = uint8_t(std::countr_zero(unsigned(mask)));
    } else {
        pc_vga_fast.write_kind = PC_VGA_WRITE_CPU;
    }
}

uint8_t rotate_right(uint8_t v, int n) { return uint8_t((v >> n) | (v << ((8 - n) & 7))); }

uint8_t apply_function(uint8_t data, uint8_t latch) {
    switch ((vga.gc[VGA_GC_DATA_ROTATE] >> 3) & 3) {
    case 1: return data & latch;
    case 2: return data | latch;
    case 3: return data ^ latch;
    default: return data;
    }
}

// What the write logic stores into plane p for a CPU byte, given the latch.
uint8_t plane_result(int p, uint8_t cpu, uint8_t latch) {
    uint8_t mask = vga.gc[VGA_GC_BIT_MASK];
    uint8_t set_reset = (vga.gc[VGA_GC_SET_RESET] >> p) & 1 ? 0xFF : 0x00;
    uint8_t rotated = rotate_right(cpu, vga.gc[VGA_GC_DATA_ROTATE] & 7);
    uint8_t data;
    switch (vga.gc[VGA_GC_MODE] & 3) {
    case 1: return latch;
    case 2: data = (cpu >> p) & 1 ? 0xFF : 0x00; break;
    case 3:
        data = set_reset;
        mask &= rotated;
        break;
    default: data = (vga.gc[VGA_GC_ENABLE_SET_RESET] >> p) & 1 ? set_reset : rotated; break;
    }
    uint8_t f = apply_function(data, latch);
    return uint8_t((f & mask) | (latch & ~mask));
}

void store_planes(uint16_t offset, uint8_t cpu, uint8_t plane_mask) {
    uint32_t word = planes[offset];
    for (int p = 0; p < 4; ++p) {
        if (!(plane_mask & (1 << p))) continue;
        uint8_t latch = uint8_t(pc_vga_latch >> (8 * p));
        uint8_t r = plane_result(p, cpu, latch);
        word = (word & ~(0xFFu << (8 * p))) | (uint32_t(r) << (8 * p));
    }
    planes[offset] = word;
}

uint8_t read_raw(uint16_t offset) {
    if (chained()) {
        int p = offset & 3;
        pc_vga_latch = planes[offset & 0xFFFC];
        return uint8_t(pc_vga_latch >> (8 * p));
    }
    pc_vga_latch = planes[offset];
    if (vga.gc[VGA_GC_MODE] & 0x08) {  // read mode 1: colour compare
        uint8_t result = 0xFF;
        for (int p = 0; p < 4; ++p) {
            if (!((vga.gc[VGA_GC_COLOR_DONT_CARE] >> p) & 1)) continue;
            uint8_t want = (vga.gc[VGA_GC_COLOR_COMPARE] >> p) & 1 ? 0xFF : 0x00;
            result &= uint8_t(~(uint8_t(pc_vga_latch >> (8 * p)) ^ want));
        }
        return result;
    }
    return uint8_t(pc_vga_latch >> (8 * (vga.gc[VGA_GC_READ_MAP] & 3)));
}

void write_raw(uint16_t offset, uint8_t value) {
    uint8_t mask = vga.seq[VGA_SEQ_MAP_MASK] & 0x0F;
    if (chained()) {
        int p = offset & 3;
        store_planes(offset & 0xFFFC, value, uint8_t(mask & (1 << p)));
        return;
    }
    store_planes(offset, value, mask);
}

void log_access(uint16_t offset, uint16_t value, uint8_t width, bool write) {
    if (vram_logging && vram_log.size() < vram_log_capacity)
        vram_log.push_back(PcVramAccess{offset, value, width, write});
}

// --- The default palette of the 256-colour mode, computed from its rules.

// Five component levels (lowest to highest) for each of the three
// intensities and three saturations of the colour blocks 32-247.
constexpr uint8_t HUE_LEVELS[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};
constexpr uint8_t GREY_RAMP[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// The 16 colours of the text attributes: bit 0 blue, 1 green, 2 red,
// 3 intensity; brown (6) has its green halved.
void ega_colour(int i, uint8_t out[3]) {
    int base = (i & 8) ? 0x15 : 0;
    out[0] = uint8_t(base + ((i & 4) ? 0x2A : 0));
    out[1] = uint8_t(base + ((i & 2) ? 0x2A : 0));
    out[2] = uint8_t(base + ((i & 1) ? 0x2A : 0));
    if (i == 6) out[1] = 0x15;
}

// The 64 colours the text mode's attribute palette chooses from: bits 0-2
// are blue, green and red at two thirds, bits 3-5 the same at one third
// (brown is 14h, the bright colours 38h-3Fh).
void text_colour(int i, uint8_t out[3]) {
    out[0] = uint8_t(((i >> 2) & 1) * 0x2A + ((i >> 5) & 1) * 0x15);
    out[1] = uint8_t(((i >> 1) & 1) * 0x2A + ((i >> 4) & 1) * 0x15);
    out[2] = uint8_t((i & 1) * 0x2A + ((i >> 3) & 1) * 0x15);
}

// Hue step h (0-23) of the circle blue, magenta, red, yellow, green, cyan:
// one component rises or falls by a level per step while the others hold.
void hue_colour(int h, const uint8_t lv[5], uint8_t out[3]) {
    int seg = h / 4, k = h % 4;
    static constexpr int8_t moves[6][3] = {
        // which component moves in each sixth (+ rises, - falls), r g b
        {+1, 0, 0}, {0, 0, -1}, {0, +1, 0}, {-1, 0, 0}, {0, 0, +1}, {0, -1, 0},
    };
    // Start of each sixth: blue, magenta, red, yellow, green, cyan.
    static constexpr uint8_t starts[6][3] = {
        {0, 0, 4}, {4, 0, 4}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 4, 4},
    };
    for (int c = 0; c < 3; ++c) out[c] = lv[starts[seg][c] + moves[seg][c] * k];
}

void load_default_dac() {
    for (int i = 0; i < 16; ++i) ega_colour(i, vga.dac[i]);
    for (int i = 0; i < 16; ++i)
        vga.dac[16 + i][0] = vga.dac[16 + i][1] = vga.dac[16 + i][2] = GREY_RAMP[i];
    for (int block = 0; block < 9; ++block)
        for (int h = 0; h < 24; ++h) hue_colour(h, HUE_LEVELS[block], vga.dac[32 + block * 24 + h]);
    for (int i = 248; i < 256; ++i) std::memset(vga.dac[i], 0, 3);
}

struct ModeRegisters {
    uint8_t seq[5];
    uint8_t gc[9];
    uint8_t crtc[25];
    uint8_t attr_palette[16];
    uint8_t attr_mode;
    uint8_t attr_panning;
    uint8_t misc;
};

constexpr ModeRegisters MODE_13H = {
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F},
    0x41,
    0x00,
    0x63,
};

constexpr ModeRegisters MODE_03H = {
    {0x03, 0x00, 0x03, 0x00, 0x02},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x0F, 0xFF},
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
    // The text colours: brown (6) and the bright eight taken from the upper
    // DAC entries, as the 64-colour set-up of the text modes has them.
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F},
    0x0C,
    0x08,  // nine-dot characters start a pixel late
    0x67,
};

void load_mode(const ModeRegisters& m) {
    std::memset(vga.seq, 0, sizeof vga.seq);
    std::memset(vga.gc, 0, sizeof vga.gc);
    std::memset(vga.crtc, 0, sizeof vga.crtc);
    std::memset(vga.attr, 0, sizeof vga.attr);
    std::memcpy(vga.seq, m.seq, sizeof m.seq);
    std::memcpy(vga.gc, m.gc, sizeof m.gc);
    std::memcpy(vga.crtc, m.crtc, sizeof m.crtc);
    std::memcpy(vga.attr, m.attr_palette, sizeof m.attr_palette);
    vga.attr[0x10] = m.attr_mode;
    vga.attr[0x12] = 0x0F;
    vga.attr[VGA_ATTR_PANNING] = m.attr_panning;
    vga.misc_output = m.misc;
    // A mode set ends by handing the palette back to the display.
    vga.attr_index = VGA_ATTR_PALETTE_SOURCE;
    vga.attr_data_next = false;
    vga.shown_start = 0;
    vga.shown_panning = m.attr_panning;
}

// --- Display timing. Time 0 is the start of a frame's first visible line.

struct Beam {
    uint64_t frame_start;
    int line;
    uint64_t in_line;
};

Beam beam_at(uint64_t t) {
    uint64_t in_frame = t % PC_FRAME_NS;
    return Beam{t - in_frame, int(in_frame / PC_LINE_NS), in_frame % PC_LINE_NS};
}

uint64_t line_start(const Beam& b, int line) { return b.frame_start + uint64_t(line) * PC_LINE_NS; }

uint8_t status_at(const Beam& b) {
    bool retrace = b.line >= PC_VRETRACE_FIRST_LINE &&
                   b.line < PC_VRETRACE_FIRST_LINE + PC_VRETRACE_LINES;
    bool blank = b.line >= PC_VBLANK_FIRST_LINE || b.in_line >= PC_LINE_NS - PC_HBLANK_NS;
    return uint8_t((blank ? 0x01 : 0) | (retrace ? 0x08 : 0));
}

uint64_t next_change_after(const Beam& b) {
    if (b.line < PC_VBLANK_FIRST_LINE) {
        if (b.in_line < PC_LINE_NS - PC_HBLANK_NS) return line_start(b, b.line) + PC_LINE_NS - PC_HBLANK_NS;
        if (b.line + 1 < PC_VBLANK_FIRST_LINE) return line_start(b, b.line + 1);
        return line_start(b, PC_VRETRACE_FIRST_LINE);
    }
    if (b.line < PC_VRETRACE_FIRST_LINE) return line_start(b, PC_VRETRACE_FIRST_LINE);
    if (b.line < PC_VRETRACE_FIRST_LINE + PC_VRETRACE_LINES)
        return line_start(b, PC_VRETRACE_FIRST_LINE + PC_VRETRACE_LINES);
    return b.frame_start + PC_FRAME_NS;
}

// The stretch of time over which the status last read stays as it is: a
// poll asks again and again inside one such stretch, and need not work the
// beam out each time.
struct StatusSpan {
    uint64_t from, until;
    uint8_t status;
};
StatusSpan status_span = {1, 0, 0};  // empty
uint64_t status_frame_start = 0;       // the frame status_span lies in

// beam_at, the cheap way for a time in the frame of the last span: polls go
// from span to span, so that is nearly always where the next one lies.
Beam beam_near_last_span(uint64_t t) {
    if (t >= status_frame_start && t - status_frame_start < PC_FRAME_NS) {
        const uint32_t in_frame = uint32_t(t - status_frame_start);
        return Beam{status_frame_start, int(in_frame / uint32_t(PC_LINE_NS)), in_frame % uint32_t(PC_LINE_NS)};
    }
    return beam_at(t);
}

const StatusSpan& span_at(uint64_t t) {
    if (t < status_span.from || t >= status_span.until) {
        const Beam b = beam_near_last_span(t);
        status_frame_start = b.frame_start;
        status_span = StatusSpan{t, next_change_after(b), status_at(b)};
    }
    return status_span;
}


// --- Scan-out.

uint32_t planar_address(uint32_t ma) {
    if (vga.crtc[VGA_CRTC_UNDERLINE] & 0x40) return ma << 2;  // doubleword
    if (vga.crtc[VGA_CRTC_MODE_CONTROL] & 0x40) return ma;    // byte
    int wrap_bit = (vga.crtc[VGA_CRTC_MODE_CONTROL] & 0x20) ? 15 : 13;
    return (ma << 1) | ((ma >> wrap_bit) & 1);            // word
}

void dac_to_rgb(uint32_t rgb[256]) {
    for (int i = 0; i < 256; ++i) {
        uint8_t idx = uint8_t(i & vga.pel_mask);
        auto c8 = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
        rgb[i] = (c8(vga.dac[idx][0]) << 16) | (c8(vga.dac[idx][1]) << 8) | c8(vga.dac[idx][2]);
    }
}

bool display_blank() { return vga.text_mode || (vga.seq[VGA_SEQ_CLOCKING] & 0x20); }

bool palette_to_display() { return (vga.attr_index & VGA_ATTR_PALETTE_SOURCE) != 0; }

void crtc_write(uint8_t index, uint8_t value) {
    uint8_t& r = vga.crtc[index & 0x1F];
    if ((vga.crtc[VGA_CRTC_VRETRACE_END] & VGA_CRTC_PROTECT) && (index & 0x1F) <= VGA_CRTC_PROTECTED_LAST) {
        if ((index & 0x1F) == VGA_CRTC_OVERFLOW)
            r = uint8_t((r & ~VGA_CRTC_OVERFLOW_LINE_COMPARE) | (value & VGA_CRTC_OVERFLOW_LINE_COMPARE));
        return;
    }
    r = value;
}

void attr_write(uint8_t value) {
    uint8_t index = vga.attr_index & 0x1F;
    if (index <= VGA_ATTR_PALETTE_LAST && palette_to_display()) return;
    vga.attr[index] = value;
}

}  // namespace

uint32_t pc_detail::pc_vga_planes[0x10000];
bool pc_vga_status_fresh = false;

PcVgaFast pc_detail::pc_vga_fast = {0, PC_VGA_READ_SLOW, PC_VGA_WRITE_SLOW, 0};
uint32_t pc_detail::pc_vga_latch = 0;

uint8_t pc_detail::pc_vga_read_slow(uint16_t offset) {
    uint8_t v = read_raw(offset);
    log_access(offset, v, 8, false);
    return v;
}

void pc_detail::pc_vga_write_slow(uint16_t offset, uint8_t value) {
    log_access(offset, value, 8, true);
    write_raw(offset, value);
}

uint16_t pc_detail::pc_vram_read16(uint16_t offset) {
    uint16_t v = uint16_t(read_raw(offset) | (read_raw(uint16_t(offset + 1)) << 8));
    log_access(offset, v, 16, false);
    return v;
}

void pc_detail::pc_vram_write16_slow(uint16_t offset, uint16_t value) {
    log_access(offset, value, 16, true);
    write_raw(offset, uint8_t(value));
    write_raw(uint16_t(offset + 1), uint8_t(value >> 8));
}

void pc_vga_reset() {
    std::memset(planes, 0, sizeof planes);
    pc_scan_out_forget();
    std::memset(&vga, 0, sizeof vga);
    vga.pel_mask = 0xFF;
    pc_vga_latch = 0;
    vram_log.clear();
    vram_logging = false;
    status_span = StatusSpan{1, 0, 0};
    status_frame_start = 0;
    pc_vga_status_fresh = false;
    pc_vga_set_mode(0x03, true);
}

void pc_vga_set_mode(uint8_t mode, bool clear) {
    bool graphics = mode == 0x13;
    load_mode(graphics ? MODE_13H : MODE_03H);
    vga.text_mode = !graphics;
    if (clear) std::memset(planes, 0, sizeof planes);
    if (graphics) {
        load_default_dac();
    } else {
        std::memset(vga.dac, 0, sizeof vga.dac);
        for (int i = 0; i < 64; ++i) text_colour(i, vga.dac[i]);
    }
    vga.dac_write_index = vga.dac_read_index = 0;
    vga.dac_write_component = vga.dac_read_component = 0;
    update_fast_path();
}

void pc_vga_set_refresh(bool on) {
    if (on) vga.seq[VGA_SEQ_CLOCKING] &= uint8_t(~0x20);
    else vga.seq[VGA_SEQ_CLOCKING] |= 0x20;
}

uint8_t pc_vga_status(uint64_t t) { return span_at(t).status; }

uint64_t pc_vga_next_status_change(uint64_t t) { return span_at(t).until; }

void pc_vga_retrace_start() {
    vga.shown_start = uint16_t((vga.crtc[VGA_CRTC_START_HIGH] << 8) | vga.crtc[VGA_CRTC_START_LOW]);
}

void pc_vga_retrace_end() { vga.shown_panning = vga.attr[VGA_ATTR_PANNING]; }

namespace {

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

bool pc_vga_text_mode() { return vga.text_mode; }

// --- Ports.

uint8_t pc_vga_in8(uint16_t port) {
    switch (port) {
    case 0x3C0: return vga.attr_index;
    case 0x3C1: return vga.attr[vga.attr_index & 0x1F];
    case 0x3C4: return vga.seq_index;
    case 0x3C5: return vga.seq[vga.seq_index & 7];
    case 0x3C6: return vga.pel_mask;
    case 0x3C7: return vga.dac_reading ? 0x03 : 0x00;  // which index was written last
    case 0x3C8: return vga.dac_write_index;
    case 0x3C9: {
        uint8_t v = vga.dac[vga.dac_read_index][vga.dac_read_component];
        if (++vga.dac_read_component == 3) {
            vga.dac_read_component = 0;
            ++vga.dac_read_index;
        }
        return v;
    }
    case 0x3CC: return vga.misc_output;
    case 0x3CE: return vga.gc_index;
    case 0x3CF: return vga.gc[vga.gc_index & 0x0F];
    case 0x3D4: return vga.crtc_index;
    case 0x3D5: return vga.crtc[vga.crtc_index & 0x1F];
    case 0x3DA: return pc_vga_status_read();
    default: return 0xFF;
    }
}


// Polling: from the third read in a row that would find the vertical
// retrace as it was, each read lets twice as much time pass as the one
// before (1, 2, 4 ... us), never beyond the next change of the status, so
// that a read lands on every change and a wait for the retrace costs about
// two reads a line, while a few reads in a row still see what the real bus
// would. The horizontal blanks of a frame do not start the doubling over.

uint8_t pc_vga_status_read() {
    vga.attr_data_next = false;
    const StatusSpan& span = span_at(pc_now_ns);
    uint8_t s = span.status;
    const bool same = !pc_vga_status_fresh && ((s ^ vga.last_status) & VGA_STATUS_VRETRACE) == 0;
    vga.status_repeats = same ? vga.status_repeats + 1 : 0;
    if (vga.status_repeats >= 2) {
        const int doublings = vga.status_repeats - 2 < 24 ? vga.status_repeats - 2 : 24;
        const uint64_t step = uint64_t(1000) << doublings;
        const uint64_t change = span.until;
        pc_clock_move_to(change - pc_now_ns < step ? change : pc_now_ns + step);
        s = span_at(pc_now_ns).status;
        if ((s ^ vga.last_status) & VGA_STATUS_VRETRACE) vga.status_repeats = 0;
    }
    pc_vga_status_fresh = false;
    vga.last_status = s;
    return s;
}

void pc_vga_out8(uint16_t port, uint8_t value) {
    switch (port) {
    case 0x3C0:
        if (vga.attr_data_next) attr_write(value);
        else vga.attr_index = value & 0x3F;
        vga.attr_data_next = !vga.attr_data_next;
        return;
    case 0x3C2: vga.misc_output = value; return;
    case 0x3C4: vga.seq_index = value; return;
    case 0x3C5:
        // The Map Mask has four bits, one per plane: the others are not kept
        // and read back as 0.
        if ((vga.seq_index & 7) == VGA_SEQ_MAP_MASK) {
            vga.seq[VGA_SEQ_MAP_MASK] = value & 0x0F;
            update_map_mask();
            return;
        }
        vga.seq[vga.seq_index & 7] = value;
        update_fast_path();
        return;
    case 0x3C6: vga.pel_mask = value; return;
    case 0x3C7:
        vga.dac_read_index = value;
        vga.dac_read_component = 0;
        vga.dac_reading = true;
        return;
    case 0x3C8:
        vga.dac_write_index = value;
        vga.dac_write_component = 0;
        vga.dac_reading = false;
        return;
    case 0x3C9:
        ++pc_counter.dac_writes;
        vga.dac[vga.dac_write_index][vga.dac_write_component] = value & 0x3F;
        if (++vga.dac_write_component == 3) {
            vga.dac_write_component = 0;
            ++vga.dac_write_index;
        }
        return;
    case 0x3CE: vga.gc_index = value; return;
    case 0x3CF:
        vga.gc[vga.gc_index & 0x0F] = value;
        update_fast_path();
        return;
    case 0x3D4: vga.crtc_index = value; return;
    case 0x3D5: crtc_write(vga.crtc_index, value); return;
    default: return;
    }
}

// --- State for tests.

void pc_vga_state(PcVgaState* out) {
    std::memcpy(out->seq, vga.seq, sizeof out->seq);
    std::memcpy(out->gc, vga.gc, sizeof out->gc);
    std::memcpy(out->crtc, vga.crtc, sizeof out->crtc);
    std::memcpy(out->attr, vga.attr, sizeof out->attr);
    out->seq_index = vga.seq_index;
    out->gc_index = vga.gc_index;
    out->crtc_index = vga.crtc_index;
    out->attr_index = vga.attr_index;
    out->attr_flipflop_data = vga.attr_data_next;
    out->shown_start = vga.shown_start;
    out->shown_panning = vga.shown_panning;
    std::memcpy(out->dac, vga.dac, sizeof out->dac);
    out->dac_write_index = vga.dac_write_index;
    out->dac_read_index = vga.dac_read_index;
    out->refresh_off = (vga.seq[VGA_SEQ_CLOCKING] & 0x20) != 0;
    out->text_mode = vga.text_mode;
}

uint8_t pc_vga_plane_byte(int plane, uint16_t offset) {
    return uint8_t(planes[offset] >> (8 * (plane & 3)));
}

void pc_vga_set_plane_byte(int plane, uint16_t offset, uint8_t value) {
    int shift = 8 * (plane & 3);
    planes[offset] = (planes[offset] & ~(0xFFu << shift)) | (uint32_t(value) << shift);
}

void pc_vram_log_start(uint32_t capacity) {
    vram_log.clear();
    vram_log.reserve(capacity);
    vram_log_capacity = capacity;
    vram_logging = true;
    update_fast_path();
}

uint32_t pc_vram_log_count() { return uint32_t(vram_log.size()); }
const PcVramAccess* pc_vram_log() { return vram_log.data(); }

void pc_vram_log_stop() {
    vram_logging = false;
    update_fast_path();
}
