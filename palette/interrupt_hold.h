// Holding off interrupts around a sequence the timer tick must not split
// (a DAC index and its data, an update of pal_work). The interrupt flag comes
// back as the caller had it, so the same code serves the main thread and the
// tick handler, which runs with interrupts already disabled.
#pragma once

#include "platform/pc.h"

struct PalInterruptHold {
    bool was_enabled;
};

inline PalInterruptHold pal_hold_interrupts() {
    PalInterruptHold hold{pc_interrupts_enabled()};
    pc_cli();
    return hold;
}

inline void pal_release_interrupts(PalInterruptHold hold) {
    if (hold.was_enabled) pc_sti();
}
