// Byte and word accesses to a far address given as segment and offset, as
// the display's primitives make them. Video memory (segment A000h) takes the
// stand-in's inline path; any other segment goes through far memory, where
// A000h-relative addresses still reach the VGA. Private to the display.
#pragma once

#include <cstdint>

#include "platform/pc.h"

inline uint8_t scr_vram_read8(uint16_t segment, uint16_t offset) {
    if (segment == PC_VGA_SEGMENT) return pc_vram_read8(offset);
    return pc_peek8({segment, offset});
}

inline void scr_vram_write8(uint16_t segment, uint16_t offset, uint8_t value) {
    if (segment == PC_VGA_SEGMENT) {
        pc_vram_write8(offset, value);
        return;
    }
    pc_poke8({segment, offset}, value);
}

// A word whose two bytes are both value.
inline uint16_t scr_twice(uint8_t value) { return uint16_t(value * 0x0101u); }
