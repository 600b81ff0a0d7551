// The program's timer on interrupt 8, and the millisecond clock.
//
// Time is counted in cycles of the timer's clock (PC_TIMER_HZ), in 32-bit
// arithmetic only (a 16-bit machine has no quick 64-bit division): whole
// milliseconds, and the cycles times 1000 that do not yet make one.
#include "system/timer.h"

#include "platform/pc.h"

namespace {

constexpr uint16_t PIC_COMMAND_PORT = 0x20;
constexpr uint8_t PIC_END_OF_INTERRUPT = 0x20;
constexpr uint8_t CHANNEL0_RATE = 0x34;       // channel 0, low then high byte, mode 2, binary
constexpr uint8_t CHANNEL0_BIOS = 0x36;       // the same in mode 3, as the BIOS sets it
constexpr uint8_t CHANNEL0_LATCH = 0x00;
constexpr uint8_t CHANNEL0_READ_BACK = 0xE2;  // latch channel 0's count and status
constexpr uint8_t STATUS_OUT = 0x80;
constexpr uint8_t STATUS_MODE = 0x0E;
constexpr uint8_t STATUS_MODE_3 = 0x06;
constexpr uint32_t BIOS_COUNT = 65536;
constexpr uint32_t CYCLES_PER_SECOND = PC_TIMER_HZ;
constexpr uint32_t TICKS_A_DAY = 0x1800B0;    // where the BIOS's count goes back to 0

uint8_t installed;
PcIsr old_vector;
SysTimerCallback callback;
uint32_t divisor = BIOS_COUNT;
uint32_t interrupts;
uint32_t chain_cycles;      // towards the next BIOS tick
uint32_t timer_ms;          // while installed: whole milliseconds counted
uint32_t timer_rem;         // and cycles x 1000 left over
uint32_t last_ms;           // the clock never goes back from this
uint32_t last_ticks;        // the BIOS's count at the last reading

bool hold() {
    const bool enabled = pc_interrupts_enabled();
    pc_cli();
    return enabled;
}
void release(bool enabled) {
    if (enabled) pc_sti();
}

uint16_t read_count() {
    const uint8_t low = pc_in8(PC_PIT_CHANNEL0_PORT);
    return uint16_t(low | pc_in8(PC_PIT_CHANNEL0_PORT) << 8);
}

// The BIOS's ticks as milliseconds, counted on from the last reading: 54
// whole ones a tick (of 65,536 cycles) and the rest as cycles x 1000.
constexpr uint32_t TICK_REM = BIOS_COUNT * 1000 - 54 * CYCLES_PER_SECOND;
constexpr uint32_t TICKS_AT_ONCE = 3000;  // keeps the remainder inside 32 bits
uint32_t ticks_ms, ticks_rem;

void count_ticks(uint32_t ticks) {
    uint32_t d = ticks >= last_ticks ? ticks - last_ticks : ticks + TICKS_A_DAY - last_ticks;  // past midnight
    last_ticks = ticks;
    while (d > 0) {
        const uint32_t n = d < TICKS_AT_ONCE ? d : TICKS_AT_ONCE;
        d -= n;
        ticks_rem += n * TICK_REM;
        ticks_ms += n * 54 + ticks_rem / CYCLES_PER_SECOND;
        ticks_rem %= CYCLES_PER_SECOND;
    }
}

// A moment of the clock: whole milliseconds, and cycles x 1000 short of
// the next one.
struct Moment {
    uint32_t ms, rem;
};

Moment later(uint32_t ms, uint32_t rem, uint32_t cycles) {
    rem += cycles * 1000;
    return Moment{ms + rem / CYCLES_PER_SECOND, rem % CYCLES_PER_SECOND};
}

// The clock as the BIOS's tick and the count of the tick under way give it.
Moment bios_now() {
    const bool enabled = hold();
    pc_out8(PC_PIT_CONTROL_PORT, CHANNEL0_READ_BACK);
    const uint8_t status = pc_in8(PC_PIT_CHANNEL0_PORT);
    const uint32_t count = read_count();
    count_ticks(pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS}) |
                uint32_t(pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS + 2})) << 16);
    const uint32_t ms = ticks_ms, rem = ticks_rem;
    release(enabled);
    const uint32_t left = count == 0 ? BIOS_COUNT : count;
    uint32_t cycles = BIOS_COUNT - left;
    // Mode 3 counts the tick down twice, by two, its output high the first time.
    if ((status & STATUS_MODE) == STATUS_MODE_3) cycles = (status & STATUS_OUT ? 0 : BIOS_COUNT / 2) + cycles / 2;
    return later(ms, rem, cycles);
}

// The clock while the timer runs: what it counted, and the period under way.
Moment timer_now() {
    const bool enabled = hold();
    pc_out8(PC_PIT_CONTROL_PORT, CHANNEL0_LATCH);
    const uint32_t count = read_count();
    const uint32_t ms = timer_ms, rem = timer_rem;
    release(enabled);
    const uint32_t left = count == 0 ? BIOS_COUNT : count;
    return later(ms, rem, left > divisor ? 0 : divisor - left);
}

void program_channel0(uint8_t control, uint32_t count) {
    pc_out8(PC_PIT_CONTROL_PORT, control);
    pc_out8(PC_PIT_CHANNEL0_PORT, uint8_t(count));
    pc_out8(PC_PIT_CHANNEL0_PORT, uint8_t(count >> 8));
}

}  // namespace

void sys_timer_isr() {
    ++interrupts;
    timer_rem += divisor * 1000;
    if (timer_rem >= CYCLES_PER_SECOND) {
        timer_ms += timer_rem / CYCLES_PER_SECOND;
        timer_rem %= CYCLES_PER_SECOND;
    }
    if (callback) callback();
    chain_cycles += divisor;
    if (chain_cycles >= BIOS_COUNT && old_vector) {
        chain_cycles -= BIOS_COUNT;
        pc_call_isr(old_vector);  // the BIOS's handler ends the interrupt itself
        return;
    }
    pc_out8(PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}

uint16_t sys_timer_divisor(uint16_t hz) {
    if (hz < SYS_TIMER_HZ_MIN || hz > SYS_TIMER_HZ_MAX) return 0;
    return uint16_t((CYCLES_PER_SECOND + hz / 2) / hz);
}

uint8_t sys_timer_install(uint16_t hz, SysTimerCallback cb) {
    const uint16_t count = sys_timer_divisor(hz);
    if (count == 0) return 0;
    // The clock goes on from this moment, the channel's count from 0.
    const Moment now = installed ? timer_now() : bios_now();
    PcIsr before = installed ? old_vector : pc_get_vector(PC_TIMER_IRQ_VECTOR);
    const bool enabled = hold();
    if (!installed) chain_cycles = 0;
    old_vector = before;
    callback = cb;
    divisor = count;
    interrupts = 0;
    timer_ms = now.ms;
    timer_rem = now.rem;
    pc_timer0_taken(true);
    program_channel0(CHANNEL0_RATE, count);
    if (!installed) pc_set_vector(PC_TIMER_IRQ_VECTOR, sys_timer_isr);
    installed = 1;
    release(enabled);
    return 1;
}

void sys_timer_remove() {
    if (!installed) return;
    const Moment now = timer_now();
    const bool enabled = hold();
    program_channel0(CHANNEL0_BIOS, 0);
    // The BIOS's tick starts again now: its reading goes on from here.
    last_ticks = pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS}) |
                 uint32_t(pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS + 2})) << 16;
    ticks_ms = now.ms;
    ticks_rem = now.rem;
    pc_set_vector(PC_TIMER_IRQ_VECTOR, old_vector);
    installed = 0;
    callback = nullptr;
    divisor = BIOS_COUNT;
    interrupts = 0;
    pc_timer0_taken(false);
    release(enabled);
}

uint32_t sys_timer_count() {
    const bool enabled = hold();
    const uint32_t n = interrupts;
    release(enabled);
    return n;
}

uint32_t sys_clock_ms() {
    const uint32_t now = (installed ? timer_now() : bios_now()).ms;
    // A reading taken while an interrupt waits to be counted would be a
    // period behind: the clock stays where it was until it is counted.
    if (int32_t(now - last_ms) > 0) last_ms = now;
    return last_ms;
}
