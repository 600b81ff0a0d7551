#include "palette/dac_send.h"
#include "palette/interrupt_hold.h"
#include "palette/palette.h"
#include "system/utilities.h"

using namespace bumvga_internal;

namespace {

// An entry moves as one copy of its three bytes, which the compiler makes a
// word and a byte, never a call.
void move_entry(uint8_t* dst, const uint8_t* src) { __builtin_memcpy(dst, src, 3); }

}  // namespace

// The colour at from goes to to; every entry between moves one place toward
// from. Straight code, without calls: the colour tick does this inside the
// vertical retrace, where every instruction counts on a slow machine.
void pal_rotate(uint8_t from, uint8_t to, uint8_t delay) {
    uint8_t* p = pal_work.rgb + 3 * from;
    uint8_t* const last = pal_work.rgb + 3 * to;
    uint8_t low = from, high = to;
    PalInterruptHold hold = pal_hold_interrupts();
    uint8_t kept[3];
    move_entry(kept, p);
    if (from < to) {
        for (; p != last; p += 3) move_entry(p, p + 3);
    } else {
        for (; p != last; p -= 3) move_entry(p, p - 3);
        low = to;
        high = from;
    }
    move_entry(last, kept);
    pal_release_interrupts(hold);
    pal_send_range(low, high, &pal_work);  // pal_dac_write_range, without the call
    if (delay != 0) sys_wait_ms(delay);
}
