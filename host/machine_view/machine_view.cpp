/*
 * Compares the machine's DAC, video memory and counters from one refresh to the next, and paints
 * what it found beside the machine's present state. host_inspect_observe keeps copies in s_notes
 * and derives from them the changed DAC entries, the page being drawn and the rates.
 * host_inspect_render reads registers, planes and DAC afresh and takes only history from s_notes.
 * layout_of serves both, so they number pages alike. The notes and the recorded text are
 * module-wide, so there is one inspector.
 */
#include "host/machine_view/machine_view.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/machine_view/bitmap_font.h"
#include "platform/standin/machine.h"

namespace {

constexpr int PANEL_W = HOST_INSPECT_W;
constexpr int PANEL_H = HOST_INSPECT_H;
constexpr int PAGE_LINES = PC_SCREEN_H;
constexpr uint64_t SECOND_US = 1000000;

constexpr uint32_t BACKGROUND = 0x181818;
constexpr uint32_t LABEL = 0xA0A0A0;
constexpr uint32_t VALUE = 0xFFFFFF;
constexpr uint32_t SHOWN_MARK = 0x40E040;
constexpr uint32_t DRAW_MARK = 0xF0C030;
constexpr uint32_t CHANGED_MARK = 0xFFFFFF;
constexpr int LINE_PITCH = 9;  // text line pitch

// Left: the pages in two rows of two, the planes below. Middle: the DAC,
// the registers below it. Right: keys, interrupts, rates, heap.
constexpr int PAGES_X = 4, PAGES_Y = 12, PAGE_STEP_X = 168, PAGE_STEP_Y = 114;
constexpr int PLANES_X = 4, PLANES_Y = 268, PLANE_STEP_X = 86;
// Sixteen swatches at a step of 10 span 160 pixels, so the block ends at x 512, left of RIGHT_X,
// and at y 172, where the REGISTERS heading starts.
constexpr int DAC_X = 352, DAC_Y = 12, SWATCH_STEP = 10;
constexpr int REGISTERS_X = 352, REGISTERS_Y = 182;
constexpr int RIGHT_X = 524;

struct Notes {
    bool have = false;
    uint8_t dac[256][3];
    uint64_t dac_changed_us[256];
    // Guards dac_changed_us: without this flag an entry that never changed, its time still 0,
    // would count as new throughout the machine's first second.
    bool dac_ever_changed[256];
    uint64_t now_us = 0;
    // Rates over the last whole second of machine time.
    uint64_t window_start_us = 0;
    PcCounters window_start{};
    double per_second[256] = {};
    double refreshes_per_second = 0;
    bool have_rates = false;
    // One word for each of the 65536 addresses, with plane p in bits 8p to 8p + 7. The copy is
    // renewed only when one of the four pages has changed.
    uint32_t planes[0x10000];  // video memory at the last note
    int draw_page = -1;
};

Notes s_notes;
std::vector<std::string> s_text;

struct Canvas {
    uint32_t* px;
    void fill(int x, int y, int w, int h, uint32_t c) {
        for (int v = std::max(0, y); v < std::min(PANEL_H, y + h); ++v)
            for (int u = std::max(0, x); u < std::min(PANEL_W, x + w); ++u) px[v * PANEL_W + u] = c;
    }
    void frame(int x, int y, int w, int h, int t, uint32_t c) {
        fill(x - t, y - t, w + 2 * t, t, c);
        fill(x - t, y + h, w + 2 * t, t, c);
        fill(x - t, y, t, h, c);
        fill(x + w, y, t, h, c);
    }
    // Records the string as well as drawing it, so the order of calls here is the order
    // host_inspect_text returns, and text cut off at the panel's edge is still recorded whole.
    void text(int x, int y, const std::string& s, uint32_t c) {
        host_font_draw(px, PANEL_W, PANEL_H, x, y, s.c_str(), c);
        s_text.push_back(s);
    }
};

// Spreads a 6-bit DAC level over 8 bits by repeating its top two bits at the bottom: 32 gives 130
// and 63 gives 255, where a plain shift would stop at 252. v must not exceed 63, or it spills into
// the next colour.
uint32_t widen(uint8_t v) { return uint32_t((v << 2) | (v >> 4)); }

uint32_t dac_rgb(const uint8_t e[3]) { return widen(e[0]) << 16 | widen(e[1]) << 8 | widen(e[2]); }

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
    char buf[128];
    va_list args;
    va_start(args, f);
    std::vsnprintf(buf, sizeof buf, f, args);
    va_end(args);
    return buf;
}

struct Layout {
    uint32_t row_bytes;   // the CRTC Offset, doubled
    uint32_t page_bytes;  // 200 rows of it
    int shown_page;
};

// With a CRTC Offset of 40 a row takes 80 addresses and 200 rows take 16000, so the pages start at
// 0000, 3E80, 7D00 and BB80 hex. Both lower limits of 1 keep page_bytes above zero, as the
// division for shown_page needs.
Layout layout_of(const PcVgaState& vga) {
    Layout l;
    PcDisplay d;
    pc_vga_display(&d);
    l.row_bytes = std::max<uint32_t>(1, uint32_t(vga.crtc[0x13]) * 2);
    l.page_bytes = l.row_bytes * uint32_t(vga.text_mode ? PAGE_LINES : std::max(1, d.height));
    l.shown_page = int(vga.shown_start / l.page_bytes);
    return l;
}

// Pixel (x, y) of the unchained picture whose rows start at base.
uint8_t pixel_at(const uint32_t* planes, uint32_t base, uint32_t row_bytes, int x, int y) {
    // Four neighbouring pixels share one address, one in each plane: with 80 bytes a row and base
    // 0, pixel (5, 1) is in plane 1 at offset 81. The mask makes a page that runs past 64K
    // continue at address 0.
    uint32_t offset = (base + uint32_t(y) * row_bytes + uint32_t(x >> 2)) & 0xFFFF;
    return uint8_t(planes[offset] >> (8 * (x & 3)));
}

bool page_changed(const uint32_t* now, const uint32_t* before, const Layout& l, int page) {
    uint32_t from = uint32_t(page) * l.page_bytes;
    if (from >= 0x10000) return false;
    // Shortens a page that runs past the end of memory. At 240 rows of 80 a page is 19200 long, so
    // page 3 starts at 57600 and only 7936 words are compared; the full length would read beyond
    // both arrays.
    uint32_t n = std::min<uint32_t>(l.page_bytes, 0x10000 - from);
    return std::memcmp(now + from, before + from, n * 4) != 0;
}

void draw_pages(Canvas& c, const PcVgaState& vga, const Layout& l, const uint32_t rgb[256]) {
    const uint32_t* planes = pc_vga_plane_words();
    for (int k = 0; k < 4; ++k) {
        HostInspectRect r = host_inspect_page_rect(k);
        uint32_t base = uint32_t(k) * l.page_bytes;
        std::string label = format("PAGE %d %04X", k, base & 0xFFFF);
        if (k == l.shown_page) label += " SHOWN";
        if (k == s_notes.draw_page) label += " DRAWN";
        c.text(r.x, r.y - 10, label, LABEL);
        if (k == s_notes.draw_page) c.frame(r.x, r.y, r.w, r.h, 2, DRAW_MARK);
        // Drawn after the yellow frame and thinner when both apply: the green then covers only the
        // inner ring and both marks stay visible.
        if (k == l.shown_page) c.frame(r.x, r.y, r.w, r.h, k == s_notes.draw_page ? 1 : 2, SHOWN_MARK);
        for (int j = 0; j < r.h; ++j) {
            uint32_t* row = c.px + (r.y + j) * PANEL_W + r.x;
            for (int i = 0; i < r.w; ++i) row[i] = rgb[pixel_at(planes, base, l.row_bytes, 2 * i, 2 * j)];
        }
    }
    // Line Compare is spread over three registers: bits 0-7 in 18h, bit 8 in bit 4 of 07h, bit 9
    // in bit 6 of 09h. The shifts move the last two to 100h and 200h.
    int lc = vga.crtc[0x18] | (vga.crtc[0x07] & 0x10) << 4 | (vga.crtc[0x09] & 0x40) << 3;
    c.text(PAGES_X, 232, format("SHOWN START %04X  PANNING %d  LINE COMPARE %03X", vga.shown_start,
                                vga.shown_panning & 0x0F, lc),
           VALUE);
}

void draw_planes(Canvas& c, const PcVgaState& vga, const Layout& l) {
    const uint32_t* planes = pc_vga_plane_words();
    c.text(PLANES_X, 246, "PLANES OF THE SHOWN PAGE", LABEL);
    for (int p = 0; p < 4; ++p) {
        HostInspectRect r = host_inspect_plane_rect(p);
        c.text(r.x, r.y - 10, format("PLANE %d", p), LABEL);
        for (int j = 0; j < r.h; ++j) {
            uint32_t* row = c.px + (r.y + j) * PANEL_W + r.x;
            // Counts from shown_start rather than from the page's first row, so the maps follow
            // scrolling inside a page.
            uint32_t start = vga.shown_start + uint32_t(2 * j) * l.row_bytes;
            for (int i = 0; i < r.w; ++i) {
                uint32_t v = (planes[(start + uint32_t(i)) & 0xFFFF] >> (8 * p)) & 0xFF;
                row[i] = v << 16 | v << 8 | v;
            }
        }
    }
}

bool changed_lately(int i) {
    // Age is measured from the last note, not from the time of drawing, so outlines stand still
    // while no notes are taken.
    return s_notes.dac_ever_changed[i] && s_notes.now_us - s_notes.dac_changed_us[i] < SECOND_US;
}

void draw_dac(Canvas& c, const uint32_t rgb_of_entry[256]) {
    c.text(DAC_X, 2, "DAC  (OUTLINED: NEW IN 1 S)", LABEL);
    for (int i = 0; i < 256; ++i) {
        HostInspectRect r = host_inspect_swatch_rect(i);
        c.fill(r.x, r.y, r.w, r.h, rgb_of_entry[i]);
        // frame draws outside the rectangle it is given; shrinking that by one pixel a side keeps
        // the outline inside the swatch.
        if (changed_lately(i)) c.frame(r.x + 1, r.y + 1, r.w - 2, r.h - 2, 1, CHANGED_MARK);
    }
}

const char* function_name(uint8_t rotate) {
    static const char* const NAMES[4] = {"REPLACE", "AND", "OR", "XOR"};
    return NAMES[(rotate >> 3) & 3];
}

// The mode as the display's timing makes it: the picture, the rate, the
// dot clock, and the frame's lines.
std::string display_line(int which) {
    PcDisplay d;
    pc_vga_display(&d);
    if (which == 0)
        return format("MODE %dX%d %.2f HZ %d MHZ", d.width, d.height, d.refresh_hz, int(d.dot_clock_hz / 1000000));
    return format("LINES %d SHOWN %d RETRACE %d", d.lines, d.display_lines, d.vretrace_first);
}

void draw_registers(Canvas& c, const PcVgaState& vga) {
    uint32_t latches = pc_vga_latches();
    uint16_t start = uint16_t(vga.crtc[0x0C] << 8 | vga.crtc[0x0D]);
    int lc = vga.crtc[0x18] | (vga.crtc[0x07] & 0x10) << 4 | (vga.crtc[0x09] & 0x40) << 3;
    const std::string lines[] = {
        format("SEQ  MAP MASK      %X", vga.seq[2] & 0x0F),
        format("GC   WRITE MODE    %d", vga.gc[5] & 3),
        format("GC   READ MODE     %d", (vga.gc[5] >> 3) & 1),
        format("GC   READ MAP      %d", vga.gc[4] & 3),
        format("GC   ROTATE        %d %s", vga.gc[3] & 7, function_name(vga.gc[3])),
        format("GC   BIT MASK      %02X", vga.gc[8]),
        format("GC   SET/RESET     %X  ENABLE %X", vga.gc[0] & 0x0F, vga.gc[1] & 0x0F),
        format("CRTC OFFSET        %02X", vga.crtc[0x13]),
        format("CRTC START         %04X", start),
        format("CRTC LINE COMPARE  %03X", lc),
        format("ATTR PANNING       %d", vga.attr[0x13] & 0x0F),
        format("LATCHES  %02X %02X %02X %02X", latches & 0xFF, (latches >> 8) & 0xFF, (latches >> 16) & 0xFF,
               latches >> 24),
        display_line(0), display_line(1),
    };
    c.text(REGISTERS_X, REGISTERS_Y - 10, "REGISTERS", LABEL);
    int y = REGISTERS_Y;
    for (const std::string& l : lines) {
        c.text(REGISTERS_X, y, l, VALUE);
        y += LINE_PITCH;
    }
}

void draw_machine(Canvas& c, const HostInspectHost& host) {
    int y = 2;
    c.text(RIGHT_X, y, "KEYS DOWN", LABEL);
    y += LINE_PITCH;
    const bool* down = pc_kbd_down_codes();
    std::string line;
    for (int code = 0; code < 256; ++code) {
        if (!down[code]) continue;
        line += format(code & 0x80 ? "E0%02X " : "%02X ", code & 0x7F);
        if (line.size() >= 18) {
            c.text(RIGHT_X, y, line, VALUE);
            y += LINE_PITCH;
            line.clear();
        }
    }
    // NONE must mean that no key is down. Six plain codes fill a line of 18 characters and leave
    // line empty too, but y has moved on by then, which tells the cases apart.
    c.text(RIGHT_X, y, line.empty() && y == 2 + LINE_PITCH ? "NONE" : line, VALUE);
    y += 2 * LINE_PITCH;
    c.text(RIGHT_X, y, "INTERRUPTS/S", LABEL);
    y += LINE_PITCH;
    for (int v = 0; v < 256 && y < 300; ++v) {
        if (s_notes.per_second[v] <= 0) continue;
        c.text(RIGHT_X, y, format("INT %02X %8.1f", v, s_notes.per_second[v]), VALUE);
        y += LINE_PITCH;
    }
    y = 300;
    c.text(RIGHT_X, y, format("REFRESH/S %6.1f", s_notes.refreshes_per_second), VALUE);
    c.text(RIGHT_X, y + LINE_PITCH, format("DRAWN/S   %6.1f", host.drawn_per_second), VALUE);
    uint32_t total = pc_far_heap_total(), free_bytes = pc_far_free_bytes();
    c.text(RIGHT_X, y + 3 * LINE_PITCH, "FAR HEAP", LABEL);
    c.text(RIGHT_X, y + 4 * LINE_PITCH, format("USED %7" PRIu32, total - free_bytes), VALUE);
    c.text(RIGHT_X, y + 5 * LINE_PITCH, format("FREE %7" PRIu32, free_bytes), VALUE);
    c.text(RIGHT_X, y + 6 * LINE_PITCH, format("BLOCKS %5" PRIu32, pc_far_blocks_in_use()), VALUE);
    c.text(RIGHT_X, y + 8 * LINE_PITCH, host.paused ? "PAUSED: . STEPS" : "RUNNING", host.paused ? DRAW_MARK : LABEL);
    c.text(RIGHT_X, y + 9 * LINE_PITCH, format("T %.3f S", double(s_notes.now_us) / 1e6), VALUE);
}

}  // namespace

HostInspectRect host_inspect_page_rect(int page) {
    return {PAGES_X + (page & 1) * PAGE_STEP_X, PAGES_Y + (page >> 1 & 1) * PAGE_STEP_Y, 160, 100};
}

HostInspectRect host_inspect_plane_rect(int plane) { return {PLANES_X + (plane & 3) * PLANE_STEP_X, PLANES_Y, 80, 100}; }

HostInspectRect host_inspect_swatch_rect(int index) {
    // The low four bits pick the column and the next four the row: entry 25h lies at (402, 32).
    return {DAC_X + (index & 15) * SWATCH_STEP, DAC_Y + (index >> 4 & 15) * SWATCH_STEP, SWATCH_STEP - 1,
            SWATCH_STEP - 1};
}

// Clearing have is enough for the stored copies: the next host_inspect_observe takes them anew as
// its starting point. The results cleared here are those which that first call doesn't touch.
void host_inspect_reset() {
    s_notes.have = false;
    s_notes.have_rates = false;
    s_notes.draw_page = -1;
    std::fill(std::begin(s_notes.per_second), std::end(s_notes.per_second), 0.0);
    s_notes.refreshes_per_second = 0;
}

// time_us must not run backwards without a reset, because the ages and the window's span are
// unsigned differences and would wrap to huge values.
void host_inspect_observe(uint64_t time_us) {
    PcVgaState vga;
    pc_vga_state(&vga);
    const PcCounters* counters = pc_counters();
    const uint32_t* planes = pc_vga_plane_words();
    Layout l = layout_of(vga);
    s_notes.now_us = time_us;
    if (!s_notes.have) {
        std::memcpy(s_notes.dac, vga.dac, sizeof s_notes.dac);
        std::fill(std::begin(s_notes.dac_ever_changed), std::end(s_notes.dac_ever_changed), false);
        std::memcpy(s_notes.planes, planes, sizeof s_notes.planes);
        s_notes.window_start_us = time_us;
        s_notes.window_start = *counters;
        s_notes.have = true;
        return;
    }
    for (int i = 0; i < 256; ++i) {
        if (std::memcmp(s_notes.dac[i], vga.dac[i], 3) == 0) continue;
        std::memcpy(s_notes.dac[i], vga.dac[i], 3);
        s_notes.dac_changed_us[i] = time_us;
        s_notes.dac_ever_changed[i] = true;
    }
    // The page drawn: the one written since the last note, another than the
    // shown one if there is such (a program drawing on the shown page alone
    // draws there).
    int drawn = -1;
    for (int k = 0; k < 4; ++k) {
        if (!page_changed(planes, s_notes.planes, l, k)) continue;
        // Takes the lowest changed page that isn't shown, falling back on the shown one. With page
        // 0 shown and 0, 2 and 3 changed, drawn goes from 0 to 2 and stays there.
        if (drawn < 0 || drawn == l.shown_page) drawn = k;
    }
    if (drawn >= 0) {
        s_notes.draw_page = drawn;
        std::memcpy(s_notes.planes, planes, sizeof s_notes.planes);
    }
    uint64_t span = time_us - s_notes.window_start_us;
    if (span >= SECOND_US) {
        // The window closes at the first note a full second or more after its start, so the rates
        // divide by the time really passed: 77 retraces in 1.1 s give 70 a second.
        double seconds = double(span) / 1e6;
        for (int v = 0; v < 256; ++v) {
            s_notes.per_second[v] = double(counters->interrupts[v] - s_notes.window_start.interrupts[v]) / seconds;
        }
        s_notes.refreshes_per_second = double(counters->retraces - s_notes.window_start.retraces) / seconds;
        s_notes.window_start = *counters;
        s_notes.window_start_us = time_us;
        s_notes.have_rates = true;
    }
}

void host_inspect_render(uint32_t* pixels, const HostInspectHost& host) {
    s_text.clear();
    Canvas c{pixels};
    c.fill(0, 0, PANEL_W, PANEL_H, BACKGROUND);
    PcVgaState vga;
    pc_vga_state(&vga);
    uint32_t rgb[256];
    for (int i = 0; i < 256; ++i) rgb[i] = dac_rgb(vga.dac[i]);
    Layout l = layout_of(vga);
    draw_pages(c, vga, l, rgb);
    draw_planes(c, vga, l);
    draw_dac(c, rgb);
    draw_registers(c, vga);
    draw_machine(c, host);
}

// Refers to the live list, which the next render empties and refills.
const std::vector<std::string>& host_inspect_text() { return s_text; }

int host_inspect_draw_page() { return s_notes.draw_page; }
