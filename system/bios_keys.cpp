// Reading and flushing the BIOS key buffer.
#include "system/utilities.h"

namespace {

constexpr uint8_t KEYBOARD_BIOS = 0x16;
constexpr uint16_t READ_KEY = 0x0000;   // AH = 00h: wait for a key and take it
constexpr uint16_t PEEK_KEY = 0x0100;   // AH = 01h: zero flag clear when one waits

uint16_t bios_read_key() {
    PcRegs regs{};
    regs.ax = READ_KEY;
    pc_int86(KEYBOARD_BIOS, &regs);
    return regs.ax;
}

bool bios_key_waiting() {
    PcRegs regs{};
    regs.ax = PEEK_KEY;
    pc_int86(KEYBOARD_BIOS, &regs);
    return !regs.zero;
}

}  // namespace

// Empties the buffer and keeps the last key: its character alone, or the
// scan code in the high byte for keys without one.
uint16_t sys_read_key() {
    uint16_t key = bios_read_key();
    while (bios_key_waiting()) key = bios_read_key();
    if (pc_lo(key) != 0) return pc_lo(key);
    return key;
}

uint16_t sys_poll_key() {
    if (!bios_key_waiting()) return 0;
    return sys_read_key();
}

void sys_flush_keys() {
    uint16_t head = pc_peek16({PC_BDA_SEGMENT, PC_BDA_KBD_HEAD});
    pc_poke16({PC_BDA_SEGMENT, PC_BDA_KBD_TAIL}, head);
}
