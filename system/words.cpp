// Packing and splitting 16-bit words.
#include "system/utilities.h"

// High 0x12 and low 0x34 give 0x1234; out must not be null.
uint16_t sys_pack_word(uint8_t high, uint8_t low, uint16_t* out) {
    *out = uint16_t(high << 8 | low);
    return *out;
}

// Both bytes are always stored, so neither pointer may be null.
void sys_unpack_word(uint16_t value, uint8_t* high_out, uint8_t* low_out) {
    *low_out = pc_lo(value);
    *high_out = pc_hi(value);
}
