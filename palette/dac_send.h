// The steps of a DAC write, inline: the colour cycling sends its runs inside
// the vertical retrace, where every instruction counts on a slow machine.
#pragma once

#include "palette/interrupt_hold.h"
#include "palette/palette.h"
#include "platform/pc.h"

// The library's own, kept out of the names it exports.
namespace bumvga_internal {

inline void pal_await_retrace() {
    while (!(pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_VRETRACE)) {
    }
}

// The timer tick's own DAC writes must not come between the index and its data.
inline void pal_send_entries(uint8_t first, const uint8_t* bytes, uint16_t count) {
    PalInterruptHold hold = pal_hold_interrupts();
    pc_out8(VGA_DAC_WRITE_INDEX, first);
    pc_rep_outsb(VGA_DAC_DATA, bytes, count);
    pal_release_interrupts(hold);
}

// Entries first..last (first <= last) from their full-palette places in buf,
// at a vertical retrace. The whole palette too: one wait, index 0 and the
// 768 bytes, as pal_dac_write_all.
inline void pal_send_range(uint8_t first, uint8_t last, const Palette* buf) {
    pal_await_retrace();
    pal_send_entries(first, buf->rgb + 3 * first, uint16_t(3 * (last - first + 1)));
}

}  // namespace bumvga_internal
