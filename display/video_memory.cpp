// Plane selection, write mode, and byte copies and fills of video memory.
#include "display/screen.h"
#include "display/indexed_register.h"
#include "display/vram.h"

void scr_set_plane_mask(uint8_t mask) { scr_write_register(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK, mask); }

void scr_set_write_mode(uint8_t mode) {
    pc_out8(VGA_GC_INDEX, VGA_GC_MODE);
    uint8_t value = pc_in8(VGA_GC_DATA);
    pc_out8(VGA_GC_DATA, uint8_t((value & ~0x03) | mode));
}

// A string move: each read is followed at once by its write, so that in
// write mode 1 the latches carry all four planes of every byte moved.
void scr_copy_vram(uint16_t src_segment, uint16_t src_offset, uint16_t length,
                   uint16_t dst_segment, uint16_t dst_offset) {
    pc_rep_movsb({dst_segment, dst_offset}, {src_segment, src_offset}, length);
}

void scr_fill_bytes(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value) {
    if (screen.read_before_write) {
        for (uint16_t i = 0; i < count; ++i) {
            scr_vram_read8(segment, uint16_t(offset + i));
            scr_vram_write8(segment, uint16_t(offset + i), value);
        }
        return;
    }
    if (count & 1) {
        scr_vram_write8(segment, offset, value);
        ++offset;
    }
    pc_rep_stosw({segment, offset}, scr_twice(value), uint16_t(count / 2));
}
