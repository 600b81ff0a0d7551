// A fresh stand-in PC with short forms for programming it the way a DOS
// program does: indexed registers through 16-bit port writes, BIOS calls
// through registers, and the display's timing in machine microseconds.
#pragma once

#include <cstdint>

#include "platform/standin/machine.h"
#include "tests/support/machine_fixture.h"

class PlatformTest : public MachineTest {
protected:
    static void reg(uint16_t port, uint8_t index, uint8_t value) {
        pc_out16(port, uint16_t(value << 8 | index));
    }
    static uint8_t read_reg(uint16_t port, uint8_t index) {
        pc_out8(port, index);
        return pc_in8(uint16_t(port + 1));
    }
    static PcRegs bios(uint8_t n, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        PcRegs r{ax, bx, cx, dx, false, false};
        pc_int86(n, &r);
        return r;
    }
    static void set_mode(uint8_t mode) { bios(0x10, mode); }
    // Mode 13h, then the three writes that turn off chain-4 and double-word
    // addressing: the layout the system draws in.
    static void set_unchained_mode() {
        set_mode(0x13);
        reg(VGA_SEQ_INDEX, 0x04, 0x06);
        reg(VGA_CRTC_INDEX, 0x14, 0x00);
        reg(VGA_CRTC_INDEX, 0x17, 0xE3);
        reg(VGA_SEQ_INDEX, 0x02, 0x0F);
    }
    static void set_start(uint16_t start) {
        reg(VGA_CRTC_INDEX, 0x0D, uint8_t(start));
        reg(VGA_CRTC_INDEX, 0x0C, uint8_t(start >> 8));
    }
    static void set_panning(uint8_t value) {
        pc_in8(VGA_INPUT_STATUS_1);
        pc_out8(VGA_ATTR_INDEX, 0x33);
        pc_out8(VGA_ATTR_INDEX, value);
    }
    static PcVgaState vga() {
        PcVgaState s;
        pc_vga_state(&s);
        return s;
    }
    static FarPtr vram(uint16_t offset) { return FarPtr{PC_VGA_SEGMENT, offset}; }

    // Machine time, in whole microseconds, of the start and end of vertical
    // retrace n (retrace 0 ends the first frame).
    static uint64_t retrace_start_us(uint64_t n) {
        return (n * PC_FRAME_NS + uint64_t(PC_VRETRACE_FIRST_LINE) * PC_LINE_NS) / 1000;
    }
    static uint64_t retrace_end_us(uint64_t n) {
        return (n * PC_FRAME_NS + uint64_t(PC_VRETRACE_FIRST_LINE + PC_VRETRACE_LINES) * PC_LINE_NS) / 1000;
    }
    // A read of the status that is no poll's next: the clock moves on by up
    // to a microsecond first.
    static uint8_t status_alone() {
        pc_wait_us(1);
        return pc_in8(VGA_INPUT_STATUS_1);
    }
    // The page flip's wait: poll while a retrace is in progress, then until
    // the next one has begun.
    static void wait_next_retrace() {
        while ((pc_in8(VGA_INPUT_STATUS_1) & 0x09) == 0x09) {
        }
        while ((pc_in8(VGA_INPUT_STATUS_1) & 0x09) != 0x09) {
        }
    }
};
