#include "palette/interrupt_hold.h"
#include "palette/palette.h"
#include "system/utilities.h"

namespace {

// The colour at from goes to to; every entry between moves one place
// toward from. Byte by byte, without calls: the colour tick does this inside
// the vertical retrace, where every instruction counts on a slow machine.
void rotate_work(uint8_t from, uint8_t to) {
    uint8_t* p = pal_work.rgb + 3 * from;
    uint8_t* const last = pal_work.rgb + 3 * to;
    const int step = from < to ? 3 : -3;
    const uint8_t red = p[0], green = p[1], blue = p[2];
    for (; p != last; p += step) {
        p[0] = p[step];
        p[1] = p[step + 1];
        p[2] = p[step + 2];
    }
    last[0] = red;
    last[1] = green;
    last[2] = blue;
}

}  // namespace

void pal_rotate(uint8_t from, uint8_t to, uint8_t delay) {
    const bool up = from < to;
    const uint8_t low = up ? from : to, high = up ? to : from;
    PalInterruptHold hold = pal_hold_interrupts();
    rotate_work(from, to);
    pal_release_interrupts(hold);
    pal_dac_write_range(low, high, &pal_work);
    if (delay != 0) sys_wait_ms(delay);
}
