#include "palette/interrupt_hold.h"
#include "palette/palette.h"

namespace {

constexpr uint8_t TIMER_TICK_VECTOR = 0x1C;

// cycle_ticks carries over from one run to the next; neither start nor stop
// resets it.
uint16_t cycle_ticks = 0;
uint8_t cycle_from = 0;
uint8_t cycle_to = 0;
uint16_t cycle_period = 0;
PcIsr cycle_old_vector = nullptr;
bool cycle_running = false;

}  // namespace

// While cycling runs, the vector already points here and cycle_old_vector
// holds the handler to chain to; saving again would make the handler chain
// to itself.
void pal_cycle_start(uint8_t from, uint8_t to, uint8_t period) {
    PalInterruptHold hold = pal_hold_interrupts();
    pal_current_to_work();
    if (!cycle_running) cycle_old_vector = pc_get_vector(TIMER_TICK_VECTOR);
    cycle_from = from;
    cycle_to = to;
    cycle_period = period;
    if (!cycle_running) pc_set_vector(TIMER_TICK_VECTOR, pal_cycle_tick);
    cycle_running = true;
    pal_release_interrupts(hold);
}

// Without a start there is no saved vector to put back; the chain and
// pal_current stay as they are.
void pal_cycle_stop() {
    if (!cycle_running) return;
    pc_set_vector(TIMER_TICK_VECTOR, cycle_old_vector);
    cycle_running = false;
    pal_dac_read_all(&pal_current);
}

void pal_cycle_tick() {
    PalInterruptHold hold = pal_hold_interrupts();
    if (cycle_ticks >= cycle_period) {
        cycle_ticks = 0;
        pal_rotate(cycle_from, cycle_to, 0);
    } else {
        ++cycle_ticks;
    }
    if (cycle_old_vector) pc_call_isr(cycle_old_vector);
    pal_release_interrupts(hold);
}
