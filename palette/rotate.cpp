#include <cstring>

#include "palette/interrupt_hold.h"
#include "palette/palette.h"
#include "system/utilities.h"

namespace {

// The colour at from goes to to; every entry between moves one place
// toward from.
void rotate_work(uint8_t from, uint8_t to) {
    uint8_t* rgb = pal_work.rgb;
    uint8_t kept[3];
    std::memcpy(kept, rgb + 3 * from, 3);
    if (from < to)
        std::memmove(rgb + 3 * from, rgb + 3 * (from + 1), 3 * (to - from));
    else
        std::memmove(rgb + 3 * (to + 1), rgb + 3 * to, 3 * (from - to));
    std::memcpy(rgb + 3 * to, kept, 3);
}

}  // namespace

void pal_rotate(uint8_t from, uint8_t to, uint8_t delay) {
    PalInterruptHold hold = pal_hold_interrupts();
    rotate_work(from, to);
    pal_release_interrupts(hold);
    pal_dac_write_range(from < to ? from : to, from < to ? to : from, &pal_work);
    if (delay != 0) sys_wait_ms(delay);
}
