// The pause and the display refresh switch, through the BIOS.
#include "system/utilities.h"

namespace {

constexpr uint8_t VIDEO_BIOS = 0x10;
constexpr uint8_t SYSTEM_BIOS = 0x15;
constexpr uint16_t WAIT = 0x8600;            // AH = 86h
constexpr uint16_t ALTERNATE_SELECT = 0x1200;  // AH = 12h
constexpr uint16_t REFRESH_CONTROL = 0x36;   // BL = 36h

}  // namespace

// The BIOS's status is ignored: without the service, or with a wait already
// running, the call returns at once.
void sys_wait_ms(uint16_t ms) {
    uint32_t us = uint32_t(ms) * 1000u;
    PcRegs regs{};
    regs.ax = WAIT;
    regs.cx = uint16_t(us >> 16);
    regs.dx = uint16_t(us);
    pc_int86(SYSTEM_BIOS, &regs);
}

// AL = 00h turns the refresh on, 01h off: FFh shows the screen, FEh blanks it.
void sys_screen_refresh(uint8_t value) {
    PcRegs regs{};
    regs.ax = uint16_t(ALTERNATE_SELECT | uint8_t(~value));
    regs.bx = REFRESH_CONTROL;
    pc_int86(VIDEO_BIOS, &regs);
}
