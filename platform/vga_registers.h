// The VGA's registers by name: the ports, the indexes of each indexed block
// and the bits that the library, the machines and the tests look at. One
// vocabulary for everyone who programs or models the adapter; part of the
// seam (platform/pc.h includes it).
//
// An indexed block takes its index at one port and the register's data at
// the next (a 16-bit write to the index port sets both: index in the low
// byte, data in the high byte). The Attribute Controller takes index and
// data alternately at one port; reading Input Status 1 sends it back to
// expecting an index.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Ports.

constexpr uint16_t VGA_PORT_FIRST = 0x3C0;       // the adapter answers 3C0h-3DFh
constexpr uint16_t VGA_PORT_LAST = 0x3DF;

constexpr uint16_t VGA_ATTR_INDEX = 0x3C0;       // index and data written alternately
constexpr uint16_t VGA_ATTR_DATA_READ = 0x3C1;
constexpr uint16_t VGA_MISC_WRITE = 0x3C2;       // Miscellaneous Output
constexpr uint16_t VGA_SEQ_INDEX = 0x3C4;
constexpr uint16_t VGA_SEQ_DATA = 0x3C5;
constexpr uint16_t VGA_DAC_PEL_MASK = 0x3C6;
constexpr uint16_t VGA_DAC_READ_INDEX = 0x3C7;   // read: which index was written last
constexpr uint16_t VGA_DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t VGA_DAC_DATA = 0x3C9;         // red, green, blue in turn, 6 bits each
constexpr uint16_t VGA_MISC_READ = 0x3CC;
constexpr uint16_t VGA_GC_INDEX = 0x3CE;
constexpr uint16_t VGA_GC_DATA = 0x3CF;
constexpr uint16_t VGA_CRTC_INDEX = 0x3D4;
constexpr uint16_t VGA_CRTC_DATA = 0x3D5;
constexpr uint16_t VGA_INPUT_STATUS_1 = 0x3DA;

// ---------------------------------------------------------------------------
// Sequencer.

constexpr uint8_t VGA_SEQ_CLOCKING = 0x01;
constexpr uint8_t VGA_SEQ_MAP_MASK = 0x02;       // one bit per plane
constexpr uint8_t VGA_SEQ_MEMORY_MODE = 0x04;

constexpr uint8_t VGA_SEQ_CLOCKING_SCREEN_OFF = 0x20;
constexpr uint8_t VGA_SEQ_MEMORY_CHAIN4 = 0x08;

// ---------------------------------------------------------------------------
// Graphics Controller.

constexpr uint8_t VGA_GC_SET_RESET = 0x00;
constexpr uint8_t VGA_GC_ENABLE_SET_RESET = 0x01;
constexpr uint8_t VGA_GC_COLOR_COMPARE = 0x02;
constexpr uint8_t VGA_GC_DATA_ROTATE = 0x03;     // bits 0-2 rotate, bits 3-4 the function
constexpr uint8_t VGA_GC_READ_MAP = 0x04;
constexpr uint8_t VGA_GC_MODE = 0x05;
constexpr uint8_t VGA_GC_COLOR_DONT_CARE = 0x07;
constexpr uint8_t VGA_GC_BIT_MASK = 0x08;

constexpr uint8_t VGA_GC_MODE_WRITE = 0x03;      // the write mode, 0-3
constexpr uint8_t VGA_GC_MODE_READ_COMPARE = 0x08;  // read mode 1: colour compare

// ---------------------------------------------------------------------------
// CRT Controller.

constexpr uint8_t VGA_CRTC_OVERFLOW = 0x07;
constexpr uint8_t VGA_CRTC_START_HIGH = 0x0C;
constexpr uint8_t VGA_CRTC_START_LOW = 0x0D;
constexpr uint8_t VGA_CRTC_VRETRACE_END = 0x11;
constexpr uint8_t VGA_CRTC_OFFSET = 0x13;        // words (of the addressing mode) per row
constexpr uint8_t VGA_CRTC_UNDERLINE = 0x14;
constexpr uint8_t VGA_CRTC_MODE_CONTROL = 0x17;

// Bit 7 of Vertical Retrace End protects the timing registers 00h-07h
// against writes; bit 4 of 07h (line compare bit 8) stays writable.
constexpr uint8_t VGA_CRTC_PROTECT = 0x80;
constexpr uint8_t VGA_CRTC_PROTECTED_LAST = 0x07;
constexpr uint8_t VGA_CRTC_OVERFLOW_LINE_COMPARE = 0x10;
constexpr uint8_t VGA_CRTC_UNDERLINE_DOUBLEWORD = 0x40;
constexpr uint8_t VGA_CRTC_MODE_BYTE = 0x40;     // set: byte addressing; clear: word
constexpr uint8_t VGA_CRTC_MODE_WRAP_15 = 0x20;  // word addressing takes bit 15, not 13

// ---------------------------------------------------------------------------
// Attribute Controller.

constexpr uint8_t VGA_ATTR_PALETTE_LAST = 0x0F;  // 00h-0Fh: the palette registers
constexpr uint8_t VGA_ATTR_MODE = 0x10;
constexpr uint8_t VGA_ATTR_OVERSCAN = 0x11;
constexpr uint8_t VGA_ATTR_PLANE_ENABLE = 0x12;
constexpr uint8_t VGA_ATTR_PANNING = 0x13;
// Bit 5 of the index: set, the display reads the palette registers (which
// the CPU then cannot write); clear, the CPU owns them and the screen shows
// the overscan colour.
constexpr uint8_t VGA_ATTR_PALETTE_SOURCE = 0x20;

// ---------------------------------------------------------------------------
// Input Status 1.

constexpr uint8_t VGA_STATUS_BLANK = 0x01;       // display disabled: either blank
constexpr uint8_t VGA_STATUS_VRETRACE = 0x08;
