// Flip with a palette upload, pixel-panned scrolling, and logical operations
// and bit masks against a colour held in the latches.
#include "display/registers.h"

#include "display/screen.h"
#include "display/indexed_register.h"
#include "display/vram.h"

namespace {

// Outside the four 320 x 200 pages: free to overwrite when loading latches.
constexpr uint16_t SCRATCH_OFFSET = 0xFFFF;

// Selects a Graphics Controller register, returns its value and writes value.
uint8_t exchange_gc_register(uint8_t index, uint8_t value) {
    pc_out8(VGA_GC_INDEX, index);
    uint8_t old = pc_in8(VGA_GC_DATA);
    pc_out8(VGA_GC_DATA, value);
    return old;
}

// The Input Status 1 read puts the Attribute Controller back to expecting an
// index, so the two writes land as index then data.
void set_panning(uint8_t value) {
    pc_in8(VGA_INPUT_STATUS_1);
    pc_out8(VGA_ATTR_INDEX, SCR_ATTR_PANNING);
    pc_out8(VGA_ATTR_INDEX, value);
}

}  // namespace

void scr_show_page_palette(uint16_t start, uint8_t first, uint16_t count, const uint8_t* colours) {
    scr_show_page(start);
    pc_out8(VGA_DAC_WRITE_INDEX, first);
    uint16_t bytes = uint16_t(3 * count);
    for (uint16_t i = 0; i < bytes; ++i) pc_out8(VGA_DAC_DATA, colours[i]);
}

void scr_scroll_to(uint16_t x, uint16_t row) {
    uint16_t start = uint16_t(screen.line_offsets[row] + (x >> 2));
    uint8_t pan = uint8_t(x & 3);
    if (screen.pan_unscaled == 0) {
        // Written just after the new retrace began, with the new start.
        scr_show_page(start);
        set_panning(uint8_t(pan * 2));
        return;
    }
    set_panning(pan);
    scr_show_page(start);
}

void scr_load_latches(uint8_t colour) {
    uint8_t rotate = exchange_gc_register(VGA_GC_DATA_ROTATE, 0x00);
    uint8_t bit_mask = exchange_gc_register(VGA_GC_BIT_MASK, 0xFF);
    pc_out8(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
    pc_out8(VGA_SEQ_INDEX + 1, 0x0F);
    scr_vram_write8(screen.vram_segment, SCRATCH_OFFSET, colour);
    scr_vram_read8(screen.vram_segment, SCRATCH_OFFSET);
    scr_write_register(VGA_GC_INDEX, VGA_GC_DATA_ROTATE, rotate);
    scr_write_register(VGA_GC_INDEX, VGA_GC_BIT_MASK, bit_mask);
}

void scr_set_logic_op(uint8_t bits_a, uint8_t bits_b, uint8_t colour) {
    scr_load_latches(colour);
    scr_write_register(VGA_GC_INDEX, VGA_GC_DATA_ROTATE, uint8_t(bits_a | bits_b));
}

void scr_set_bit_mask(uint8_t mask, uint8_t colour) {
    scr_load_latches(colour);
    scr_write_register(VGA_GC_INDEX, VGA_GC_BIT_MASK, mask);
}
