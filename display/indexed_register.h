// The way the display writes an indexed register of the VGA (the registers
// themselves are named in platform/vga_registers.h), and the two values it
// writes that combine more than one name. Private to the display.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// The panning register with the palette left to the display, so that the
// screen stays on while the panning is set.
constexpr uint8_t SCR_ATTR_PANNING = VGA_ATTR_PANNING | VGA_ATTR_PALETTE_SOURCE;

// Input Status 1 as the display waits on it: the vertical retrace, or the
// display disabled.
constexpr uint8_t SCR_STATUS_RETRACE = VGA_STATUS_VRETRACE | VGA_STATUS_BLANK;

// One 16-bit port write: index in the low byte, value in the high byte.
inline void scr_write_register(uint16_t port, uint8_t index, uint8_t value) {
    pc_out16(port, uint16_t(value << 8 | index));
}
