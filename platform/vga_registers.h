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
constexpr uint16_t VGA_PORT_LAST = 0x3DF;        // the last port it answers

constexpr uint16_t VGA_ATTR_INDEX = 0x3C0;       // index and data written alternately
constexpr uint16_t VGA_ATTR_DATA_READ = 0x3C1;   // reads the Attribute register indexed
constexpr uint16_t VGA_MISC_WRITE = 0x3C2;       // Miscellaneous Output
constexpr uint16_t VGA_SEQ_INDEX = 0x3C4;        // Sequencer index
constexpr uint16_t VGA_SEQ_DATA = 0x3C5;         // Sequencer data
constexpr uint16_t VGA_DAC_PEL_MASK = 0x3C6;     // ANDed with each pixel before the DAC looks it up
constexpr uint16_t VGA_DAC_READ_INDEX = 0x3C7;   // read: which index was written last
constexpr uint16_t VGA_DAC_WRITE_INDEX = 0x3C8;  // the DAC entry the data port writes next
constexpr uint16_t VGA_DAC_DATA = 0x3C9;         // red, green, blue in turn, 6 bits each
constexpr uint16_t VGA_MISC_READ = 0x3CC;        // reads Miscellaneous Output back
constexpr uint16_t VGA_GC_INDEX = 0x3CE;         // Graphics Controller index
constexpr uint16_t VGA_GC_DATA = 0x3CF;          // Graphics Controller data
constexpr uint16_t VGA_CRTC_INDEX = 0x3D4;       // CRT Controller index (colour addressing)
constexpr uint16_t VGA_CRTC_DATA = 0x3D5;        // CRT Controller data
constexpr uint16_t VGA_INPUT_STATUS_1 = 0x3DA;   // read: retrace bits; sets the Attribute port to index

// ---------------------------------------------------------------------------
// Sequencer.

constexpr uint8_t VGA_SEQ_CLOCKING = 0x01;       // Clocking Mode
constexpr uint8_t VGA_SEQ_MAP_MASK = 0x02;       // one bit per plane
constexpr uint8_t VGA_SEQ_MEMORY_MODE = 0x04;    // Memory Mode

constexpr uint8_t VGA_SEQ_CLOCKING_SCREEN_OFF = 0x20;  // Clocking Mode: the screen blanked
constexpr uint8_t VGA_SEQ_MEMORY_CHAIN4 = 0x08;  // Memory Mode: chain 4 (clear when unchained)

// ---------------------------------------------------------------------------
// Graphics Controller.

constexpr uint8_t VGA_GC_SET_RESET = 0x00;       // Set/Reset: a bit for each plane
constexpr uint8_t VGA_GC_ENABLE_SET_RESET = 0x01;  // Enable Set/Reset: the planes Set/Reset feeds
constexpr uint8_t VGA_GC_COLOR_COMPARE = 0x02;   // Color Compare: what read mode 1 looks for
constexpr uint8_t VGA_GC_DATA_ROTATE = 0x03;     // bits 0-2 rotate, bits 3-4 the function
constexpr uint8_t VGA_GC_READ_MAP = 0x04;        // Read Map Select: the plane read mode 0 reads
constexpr uint8_t VGA_GC_MODE = 0x05;            // Graphics Mode: the write and read modes
constexpr uint8_t VGA_GC_COLOR_DONT_CARE = 0x07;  // Color Don't Care: the planes read mode 1 compares
constexpr uint8_t VGA_GC_BIT_MASK = 0x08;        // Bit Mask: the bits taken from the CPU, not the latches

constexpr uint8_t VGA_GC_MODE_WRITE = 0x03;      // the write mode, 0-3
constexpr uint8_t VGA_GC_MODE_READ_COMPARE = 0x08;  // read mode 1: colour compare

// ---------------------------------------------------------------------------
// CRT Controller.

constexpr uint8_t VGA_CRTC_OVERFLOW = 0x07;      // Overflow: high bits of the vertical registers
constexpr uint8_t VGA_CRTC_START_HIGH = 0x0C;    // display start address, bits 8-15
constexpr uint8_t VGA_CRTC_START_LOW = 0x0D;     // display start address, bits 0-7
constexpr uint8_t VGA_CRTC_VRETRACE_END = 0x11;  // Vertical Retrace End (and the protect bit)
constexpr uint8_t VGA_CRTC_OFFSET = 0x13;        // words (of the addressing mode) per row
constexpr uint8_t VGA_CRTC_UNDERLINE = 0x14;     // Underline Location (and the doubleword bit)
constexpr uint8_t VGA_CRTC_MODE_CONTROL = 0x17;  // Mode Control (byte or word addressing)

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
constexpr uint8_t VGA_ATTR_MODE = 0x10;          // Attribute Mode Control
constexpr uint8_t VGA_ATTR_OVERSCAN = 0x11;      // Overscan Color: the border's colour
constexpr uint8_t VGA_ATTR_PLANE_ENABLE = 0x12;  // Color Plane Enable
constexpr uint8_t VGA_ATTR_PANNING = 0x13;       // Horizontal Pixel Panning
// Bit 5 of the index: set, the display reads the palette registers (which
// the CPU then cannot write); clear, the CPU owns them and the screen shows
// the overscan colour.
constexpr uint8_t VGA_ATTR_PALETTE_SOURCE = 0x20;

// ---------------------------------------------------------------------------
// Input Status 1.

constexpr uint8_t VGA_STATUS_BLANK = 0x01;       // display disabled: either blank
constexpr uint8_t VGA_STATUS_VRETRACE = 0x08;    // set during vertical retrace

// ---------------------------------------------------------------------------
// The display's timing and geometry: what the tweaked modes program and the
// scan-out reads.

constexpr uint8_t VGA_CRTC_H_TOTAL = 0x00;       // character clocks a line, less 5
constexpr uint8_t VGA_CRTC_H_DISPLAY_END = 0x01; // displayed character clocks, less 1
constexpr uint8_t VGA_CRTC_H_BLANK_START = 0x02;  // character clock horizontal blanking starts at
constexpr uint8_t VGA_CRTC_H_BLANK_END = 0x03;   // low bits of the one it ends at
constexpr uint8_t VGA_CRTC_H_RETRACE_START = 0x04;  // character clock horizontal retrace starts at
constexpr uint8_t VGA_CRTC_H_RETRACE_END = 0x05;  // low bits of the one it ends at
constexpr uint8_t VGA_CRTC_V_TOTAL = 0x06;       // scan lines a frame, less 2 (bits 0-7)
constexpr uint8_t VGA_CRTC_PRESET_ROW_SCAN = 0x08;  // bits 0-4: the first row's first scan line
constexpr uint8_t VGA_CRTC_MAX_SCAN_LINE = 0x09;    // bits 0-4: scan lines a row, less 1
constexpr uint8_t VGA_CRTC_V_RETRACE_START = 0x10;  // scan line vertical retrace starts at (bits 0-7)
constexpr uint8_t VGA_CRTC_V_DISPLAY_END = 0x12;    // displayed scan lines, less 1
constexpr uint8_t VGA_CRTC_V_BLANK_START = 0x15;  // scan line vertical blanking starts at (bits 0-7)
constexpr uint8_t VGA_CRTC_V_BLANK_END = 0x16;   // low bits of the one it ends at
constexpr uint8_t VGA_CRTC_LINE_COMPARE = 0x18;     // the scan line after which the address is 0

// Overflow (07h): bits 8 and 9 of the vertical registers.
constexpr uint8_t VGA_CRTC_OVERFLOW_VT8 = 0x01;
constexpr uint8_t VGA_CRTC_OVERFLOW_VDE8 = 0x02;
constexpr uint8_t VGA_CRTC_OVERFLOW_VRS8 = 0x04;
constexpr uint8_t VGA_CRTC_OVERFLOW_VBS8 = 0x08;
constexpr uint8_t VGA_CRTC_OVERFLOW_VT9 = 0x20;
constexpr uint8_t VGA_CRTC_OVERFLOW_VDE9 = 0x40;
constexpr uint8_t VGA_CRTC_OVERFLOW_VRS9 = 0x80;
// Maximum Scan Line (09h): bit 9 of the line compare, bit 5 of vertical
// blank start, and double scanning (every scan line shown twice).
constexpr uint8_t VGA_CRTC_MSL_LINE_COMPARE_9 = 0x40;
constexpr uint8_t VGA_CRTC_MSL_VBS9 = 0x20;
constexpr uint8_t VGA_CRTC_MSL_DOUBLE_SCAN = 0x80;
constexpr uint8_t VGA_CRTC_MSL_ROW_LINES = 0x1F;
constexpr uint8_t VGA_CRTC_VRETRACE_END_LINES = 0x0F;  // the low 4 bits of the line it ends on

// Sequencer Clocking Mode (01h).
constexpr uint8_t VGA_SEQ_CLOCKING_8_DOTS = 0x01;    // characters 8 dots wide, else 9
constexpr uint8_t VGA_SEQ_CLOCKING_HALF_DOTS = 0x08; // the dot clock halved
// Sequencer Reset (00h): both bits set lets the sequencer run; a clock
// change is made between a synchronous reset and the release.
constexpr uint8_t VGA_SEQ_RESET = 0x00;
constexpr uint8_t VGA_SEQ_RESET_RUN = 0x03;
constexpr uint8_t VGA_SEQ_RESET_SYNC = 0x01;

// Miscellaneous Output: bits 2-3 pick the dot clock; bits 6-7 the sync
// polarities that tell the monitor 350, 400 or 480 lines.
constexpr uint8_t VGA_MISC_CLOCK_MASK = 0x0C;
constexpr uint8_t VGA_MISC_CLOCK_28MHZ = 0x04;
constexpr uint8_t VGA_MISC_SYNC_MASK = 0xC0;
constexpr uint32_t VGA_DOT_CLOCK_25MHZ = 25175000;
constexpr uint32_t VGA_DOT_CLOCK_28MHZ = 28322000;

// Attribute Mode Control (10h): 256 colours (a pixel of two dots), and the
// line compare's lower part kept from panning.
constexpr uint8_t VGA_ATTR_MODE_256_COLOURS = 0x40;
constexpr uint8_t VGA_ATTR_MODE_PAN_TOP_ONLY = 0x20;
