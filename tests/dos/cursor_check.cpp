// The library's mouse cursor on a real VGA (the DOS program CURSOR.COM, run
// in DOSBox by tests/examples/input_dosbox.sh): over four pages of noise,
// with the program's registers set oddly, the cursor is shown, moved to
// places where its box is whole and where the page's edges cut it, flipped
// to another page and back, and hidden. While it is shown the page shown
// must differ from before; once it is hidden all four pages must be byte for
// byte as they were, and the registers as the program set them. One line
// says how it went.
#include "bumvga/bumvga.h"
#include "platform/pc.h"

namespace {

constexpr int PLANES = 4;

// A sum of every byte of the four planes, each weighed by its place, read
// through Read Map Select.
uint32_t planes_sum() {
    uint32_t sum = 0;
    for (uint8_t p = 0; p < PLANES; ++p) {
        pc_out16(VGA_GC_INDEX, uint16_t(VGA_GC_READ_MAP | p << 8));
        for (uint32_t o = 0; o < 0x10000; ++o)
            sum = sum * 31 + pc_peek8(FarPtr{PC_VGA_SEGMENT, uint16_t(o)}) + p;
    }
    return sum;
}

void fill_noise() {
    uint32_t seed = 12345;
    for (uint8_t p = 0; p < PLANES; ++p) {
        pc_out16(VGA_SEQ_INDEX, uint16_t(VGA_SEQ_MAP_MASK | (1 << p) << 8));
        for (uint32_t o = 0; o < 0x10000; ++o) {
            seed = seed * 1103515245u + 12345u;
            pc_poke8(FarPtr{PC_VGA_SEGMENT, uint16_t(o)}, uint8_t(seed >> 16));
        }
    }
}

uint8_t read_indexed(uint16_t port, uint8_t index) {
    pc_out8(port, index);
    return pc_in8(uint16_t(port + 1));
}

// The registers the cursor touches, as one number each.
struct Regs {
    uint8_t map_mask, read_map, mode, rotate, bit_mask, seq_index, gc_index;
};

Regs regs_now() {
    Regs r;
    r.seq_index = pc_in8(VGA_SEQ_INDEX);
    r.gc_index = pc_in8(VGA_GC_INDEX);
    r.map_mask = read_indexed(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
    r.read_map = read_indexed(VGA_GC_INDEX, VGA_GC_READ_MAP);
    r.mode = read_indexed(VGA_GC_INDEX, VGA_GC_MODE);
    r.rotate = read_indexed(VGA_GC_INDEX, VGA_GC_DATA_ROTATE);
    r.bit_mask = read_indexed(VGA_GC_INDEX, VGA_GC_BIT_MASK);
    pc_out8(VGA_SEQ_INDEX, r.seq_index);
    pc_out8(VGA_GC_INDEX, r.gc_index);
    return r;
}

bool same(const Regs& a, const Regs& b) {
    return a.map_mask == b.map_mask && a.read_map == b.read_map && a.mode == b.mode && a.rotate == b.rotate &&
           a.bit_mask == b.bit_mask && a.seq_index == b.seq_index && a.gc_index == b.gc_index;
}

void odd_registers() {
    pc_out16(VGA_SEQ_INDEX, 0x0502);  // Map Mask 05h
    pc_out16(VGA_GC_INDEX, 0x0204);   // Read Map 2
    pc_out16(VGA_GC_INDEX, 0x4105);   // write mode 1
    pc_out16(VGA_GC_INDEX, 0x1003);   // AND
    pc_out16(VGA_GC_INDEX, 0x3308);   // Bit Mask 33h
    pc_out8(VGA_SEQ_INDEX, 0x01);
    pc_out8(VGA_GC_INDEX, 0x06);
}

const char* check() {
    if (mouse_reset() == 0) return "cursor: no mouse driver\n";
    fill_noise();
    scr_show_page(screen.page_rows[1][0]);
    const uint32_t before = planes_sum();
    odd_registers();
    const Regs set = regs_now();
    struct Place {
        int16_t x, y;
    };
    static const Place places[] = {{100, 80}, {317, 197}, {0, 0}, {161, 3}, {2, 190}};
    mouse_cursor_set(&mouse_arrow, 255, 1);
    for (const Place& p : places) {
        mouse_set_position(p.x, p.y);
        if (mouse_cursor_shown()) mouse_cursor_update();
        else mouse_cursor_show();
        if (!same(regs_now(), set)) return "cursor: a move changed the registers\n";
        const uint32_t shown = planes_sum();
        odd_registers();
        if (shown == before) return "cursor: shown, but the page is as before\n";
    }
    mouse_cursor_flip(screen.page_rows[2][0]);
    mouse_cursor_flip(screen.page_rows[1][0]);
    mouse_cursor_hide();
    if (!same(regs_now(), set)) return "cursor: the hide changed the registers\n";
    if (planes_sum() != before) return "cursor: hidden, but the pages are not as they were\n";
    return "cursor: shown it changes the page; hidden, the four pages and the registers are as they were\n";
}

}  // namespace

int main() {
    scr_init();
    const char* verdict = check();
    scr_text_mode();
    pc_console_write(verdict);
    return 0;
}
