// Ports and register indexes of the VGA as the display code programs it, and
// the two ways it writes an indexed register. Private to the display.
#pragma once

#include <cstdint>

#include "platform/pc.h"

constexpr uint16_t SCR_PORT_ATTR = 0x3C0;        // Attribute Controller: index and data alternate
constexpr uint16_t SCR_PORT_SEQ = 0x3C4;         // Sequencer index; data at 3C5h
constexpr uint16_t SCR_PORT_DAC_WRITE = 0x3C8;
constexpr uint16_t SCR_PORT_DAC_DATA = 0x3C9;
constexpr uint16_t SCR_PORT_GC = 0x3CE;          // Graphics Controller index; data at 3CFh
constexpr uint16_t SCR_PORT_GC_DATA = 0x3CF;
constexpr uint16_t SCR_PORT_CRTC = 0x3D4;        // CRT Controller index; data at 3D5h
constexpr uint16_t SCR_PORT_STATUS = 0x3DA;      // Input Status 1

constexpr uint8_t SCR_SEQ_MAP_MASK = 0x02;
constexpr uint8_t SCR_SEQ_MEMORY_MODE = 0x04;

constexpr uint8_t SCR_GC_DATA_ROTATE = 0x03;
constexpr uint8_t SCR_GC_READ_MAP = 0x04;
constexpr uint8_t SCR_GC_MODE = 0x05;
constexpr uint8_t SCR_GC_BIT_MASK = 0x08;

constexpr uint8_t SCR_CRTC_START_HIGH = 0x0C;
constexpr uint8_t SCR_CRTC_START_LOW = 0x0D;
constexpr uint8_t SCR_CRTC_OFFSET = 0x13;
constexpr uint8_t SCR_CRTC_UNDERLINE = 0x14;
constexpr uint8_t SCR_CRTC_MODE_CONTROL = 0x17;

constexpr uint8_t SCR_ATTR_PANNING = 0x33;       // index 13h with bit 5 set: display stays on

// Input Status 1: vertical retrace (bit 3) and display disabled (bit 0).
constexpr uint8_t SCR_STATUS_RETRACE = 0x09;

// One 16-bit port write: index in the low byte, value in the high byte.
inline void scr_write_register(uint16_t port, uint8_t index, uint8_t value) {
    pc_out16(port, uint16_t(value << 8 | index));
}
