// The cursor on the page being shown (the CRT Controller's start address),
// plane by plane: for each plane the pixels of the cursor's box that lie in
// it are read (Read Map Select) and saved, then drawn (Map Mask). The
// registers it needs are saved first and put back after, so the program's
// own drawing state is as it left it.
#include "mouse.h"

#include "display/screen.h"
#include "platform/pc.h"

const MouseCursor mouse_arrow = {
    {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00, 0xFF80, 0xFFC0, 0xFE00, 0xEF00, 0xCF00, 0x0780,
     0x0780, 0x03C0, 0x0000},
    {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300,
     0x0300, 0x0000, 0x0000},
    0, 0,
};

namespace {

constexpr int SIZE = 16;

struct Shown {
    bool on;
    uint16_t start;    // the page it was drawn on
    int16_t x, y;      // the mouse's place it was drawn at
    int16_t left, top; // the box's top-left pixel
    uint8_t under[SIZE * SIZE];
};

const MouseCursor* s_cursor = &mouse_arrow;
uint8_t s_ink = 15, s_outline = 0;
Shown s_shown;
Shown s_left;  // on the page a flip has just hidden

uint8_t read_indexed(uint16_t port, uint8_t index) {
    pc_out8(port, index);
    return pc_in8(uint16_t(port + 1));
}

// The registers the cursor sets, as the program had them.
struct Registers {
    uint8_t seq_index, map_mask, gc_index, read_map, mode, rotate, bit_mask, crtc_index;
};

Registers take_registers() {
    Registers r;
    r.seq_index = pc_in8(VGA_SEQ_INDEX);
    r.gc_index = pc_in8(VGA_GC_INDEX);
    r.crtc_index = pc_in8(VGA_CRTC_INDEX);
    r.map_mask = read_indexed(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
    r.read_map = read_indexed(VGA_GC_INDEX, VGA_GC_READ_MAP);
    r.mode = read_indexed(VGA_GC_INDEX, VGA_GC_MODE);
    r.rotate = read_indexed(VGA_GC_INDEX, VGA_GC_DATA_ROTATE);
    r.bit_mask = read_indexed(VGA_GC_INDEX, VGA_GC_BIT_MASK);
    // Plain CPU bytes in and out.
    pc_out16(VGA_GC_INDEX, uint16_t(VGA_GC_MODE | (r.mode & ~(VGA_GC_MODE_WRITE | VGA_GC_MODE_READ_COMPARE)) << 8));
    pc_out16(VGA_GC_INDEX, VGA_GC_DATA_ROTATE);
    pc_out16(VGA_GC_INDEX, uint16_t(VGA_GC_BIT_MASK | 0xFF << 8));
    return r;
}

void give_registers(const Registers& r) {
    pc_out16(VGA_SEQ_INDEX, uint16_t(VGA_SEQ_MAP_MASK | r.map_mask << 8));
    pc_out16(VGA_GC_INDEX, uint16_t(VGA_GC_READ_MAP | r.read_map << 8));
    pc_out16(VGA_GC_INDEX, uint16_t(VGA_GC_MODE | r.mode << 8));
    pc_out16(VGA_GC_INDEX, uint16_t(VGA_GC_DATA_ROTATE | r.rotate << 8));
    pc_out16(VGA_GC_INDEX, uint16_t(VGA_GC_BIT_MASK | r.bit_mask << 8));
    pc_out8(VGA_SEQ_INDEX, r.seq_index);
    pc_out8(VGA_GC_INDEX, r.gc_index);
    pc_out8(VGA_CRTC_INDEX, r.crtc_index);
}

uint16_t shown_start() {
    const uint8_t high = read_indexed(VGA_CRTC_INDEX, 0x0C);
    return uint16_t(high << 8 | read_indexed(VGA_CRTC_INDEX, 0x0D));
}

// Every pixel of the box that lies on the page, plane by plane: visit(plane
// offset, index in the box).
template <typename Visit>
void each_pixel(const Shown& at, uint8_t plane, Visit visit) {
    const int16_t width = int16_t(screen.row_bytes * 4);
    for (int16_t c = 0; c < SIZE; ++c) {
        const int16_t x = int16_t(at.left + c);
        if (x < 0 || x >= width || (x & 3) != plane) continue;
        for (int16_t r = 0; r < SIZE; ++r) {
            const int16_t y = int16_t(at.top + r);
            if (y < 0 || y >= screen.page_height) continue;
            visit(uint16_t(at.start + y * screen.row_bytes + (x >> 2)), r * SIZE + c);
        }
    }
}

void select_plane(uint8_t plane) {
    pc_out16(VGA_SEQ_INDEX, uint16_t(VGA_SEQ_MAP_MASK | (1 << plane) << 8));
    pc_out16(VGA_GC_INDEX, uint16_t(VGA_GC_READ_MAP | plane << 8));
}

void save_and_draw() {
    for (uint8_t plane = 0; plane < 4; ++plane) {
        select_plane(plane);
        each_pixel(s_shown, plane, [](uint16_t offset, int i) {
            s_shown.under[i] = pc_peek8(FarPtr{PC_VGA_SEGMENT, offset});
            const uint16_t bit = uint16_t(0x8000 >> (i % SIZE));
            if (!(s_cursor->shape[i / SIZE] & bit)) return;
            pc_poke8(FarPtr{PC_VGA_SEGMENT, offset}, (s_cursor->ink[i / SIZE] & bit) ? s_ink : s_outline);
        });
    }
}

void put_back(const Shown& at) {
    for (uint8_t plane = 0; plane < 4; ++plane) {
        select_plane(plane);
        each_pixel(at, plane, [&at](uint16_t offset, int i) {
            if (s_cursor->shape[i / SIZE] & (0x8000 >> (i % SIZE))) pc_poke8(FarPtr{PC_VGA_SEGMENT, offset}, at.under[i]);
        });
    }
}

void draw_at(int16_t x, int16_t y, bool take_page) {
    Registers saved = take_registers();
    if (s_shown.on) put_back(s_shown);
    if (take_page) s_shown.start = shown_start();
    s_shown.x = x;
    s_shown.y = y;
    s_shown.left = int16_t(x - s_cursor->hot_x);
    s_shown.top = int16_t(y - s_cursor->hot_y);
    save_and_draw();
    s_shown.on = true;
    give_registers(saved);
}

}  // namespace

void mouse_cursor_set(const MouseCursor* cursor, uint8_t ink, uint8_t outline) {
    const bool was_on = s_shown.on;
    mouse_cursor_hide();
    s_cursor = cursor ? cursor : &mouse_arrow;
    s_ink = ink;
    s_outline = outline;
    if (was_on) mouse_cursor_show();
}

void mouse_cursor_show() {
    if (s_shown.on || mouse_buttons == 0) return;
    int16_t x, y;
    mouse_read(&x, &y);
    draw_at(x, y, true);
}

void mouse_cursor_hide() {
    if (!s_shown.on) return;
    Registers saved = take_registers();
    put_back(s_shown);
    s_shown.on = false;
    give_registers(saved);
}

void mouse_cursor_flip(uint16_t start) {
    if (!s_shown.on || start == s_shown.start) {
        scr_show_page(start);
        mouse_cursor_update();
        return;
    }
    s_left = s_shown;
    s_shown.on = false;
    s_shown.start = start;
    int16_t x, y;
    mouse_read(&x, &y);
    draw_at(x, y, false);
    scr_show_page(start);
    Registers saved = take_registers();
    put_back(s_left);
    give_registers(saved);
}

void mouse_cursor_update() {
    if (!s_shown.on) return;
    int16_t x, y;
    mouse_read(&x, &y);
    if (x != s_shown.x || y != s_shown.y) draw_at(x, y, false);
}

uint8_t mouse_cursor_shown() { return s_shown.on ? 1 : 0; }
