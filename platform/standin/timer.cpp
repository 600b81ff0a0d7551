// Channel 0 of the programmable interval timer: the count at port 40h, its
// control words at 43h (shared with the speaker's channel 2), and IRQ 0 at
// the rate it divides the timer's clock down to.
//
// The timer's clock runs at 65,536 cycles per PC_TICK_NS, so that the
// count the BIOS sets at power-on (65,536, mode 3) gives IRQ 0 exactly
// every PC_TICK_NS. A count is a period: IRQ 0 is raised at the end of
// every period in modes 2 and 3 (the rising edge of the output), once at
// the end of the count in modes 0 and 4, and never in modes 1 and 5, whose
// gate (always high on channel 0) never rises. A count written in mode 2
// or 3 while one runs takes over at the end of the running period, as the
// chip reloads it; after a control word the channel waits for its count.
// Period ends are worked out from the start of the count, never summed, so
// that no rate drifts.
#include <algorithm>

#include "platform/standin/internal.h"

namespace {

constexpr uint64_t NEVER = UINT64_MAX;
constexpr uint8_t ACCESS_LATCH = 0, ACCESS_LOW = 1, ACCESS_HIGH = 2, ACCESS_BOTH = 3;
constexpr uint8_t READ_BACK = 0xC0;
constexpr uint8_t READ_BACK_NO_COUNT = 0x20, READ_BACK_NO_STATUS = 0x10, READ_BACK_CHANNEL_0 = 0x02;
constexpr uint8_t STATUS_OUT = 0x80;
constexpr uint64_t CYCLES_PER_TICK = 65536;

struct Channel0 {
    uint8_t mode = 3;
    uint8_t access = ACCESS_BOTH;
    bool bcd = false;
    bool high_byte_next = false;
    uint8_t low_byte = 0;
    uint32_t count = 65536;   // the running count, 1-65536; 0 while waiting for one
    uint32_t reload = 0;      // a count that takes over at the end of the period; 0: none
    uint64_t start_ns = 0;    // when the running count began
    uint64_t period = 1;      // the period whose end raises the next IRQ 0
    bool done = false;        // modes 0 and 4: the one IRQ 0 has been raised
    bool latched = false;
    uint16_t latch = 0;
    bool status_latched = false;
    uint8_t status = 0;
    bool read_high_next = false;
};

Channel0 ch;
uint64_t next_irq_ns = NEVER;
bool taken = false;  // the program said it reprogrammed the channel

uint64_t period_end_ns(uint64_t k) {
    const unsigned __int128 span = (unsigned __int128)k * ch.count * PC_TICK_NS / CYCLES_PER_TICK;
    return ch.start_ns + uint64_t(span);
}

uint64_t cycles_since_start(uint64_t now_ns) {
    if (now_ns <= ch.start_ns) return 0;
    return uint64_t((unsigned __int128)(now_ns - ch.start_ns) * CYCLES_PER_TICK / PC_TICK_NS);
}

bool periodic() { return ch.mode == 2 || ch.mode == 3; }
bool one_shot() { return ch.mode == 0 || ch.mode == 4; }

void plan() {
    if (ch.count == 0 || (!periodic() && !one_shot()) || (one_shot() && ch.done)) next_irq_ns = NEVER;
    else next_irq_ns = period_end_ns(ch.period);
    pc_clock_schedule();
}

uint32_t decode(uint16_t raw) {
    if (!ch.bcd) return raw == 0 ? 65536u : raw;
    uint32_t n = 0;
    for (int shift = 12; shift >= 0; shift -= 4) n = n * 10 + std::min((raw >> shift) & 0xFu, 9u);
    return n == 0 ? 10000u : n;
}

void load(uint32_t n) {
    if (periodic() && ch.count != 0) {
        ch.reload = n;
        return;
    }
    ch.count = n;
    ch.reload = 0;
    ch.start_ns = pc_now_ns;
    ch.period = 1;
    ch.done = false;
    plan();
}

void count_byte(uint8_t value) {
    switch (ch.access) {
    case ACCESS_LOW: load(decode(value)); break;
    case ACCESS_HIGH: load(decode(uint16_t(value << 8))); break;
    default:
        if (!ch.high_byte_next) {
            ch.low_byte = value;
            ch.high_byte_next = true;
            return;
        }
        ch.high_byte_next = false;
        load(decode(uint16_t(value << 8 | ch.low_byte)));
        break;
    }
}

// The counter as it reads now, and the channel's output.
uint16_t count_now(bool* out) {
    *out = true;
    if (ch.count == 0) return 0;
    const uint64_t e = cycles_since_start(pc_now_ns);
    if (one_shot()) {
        *out = ch.mode == 0 ? e >= ch.count : true;
        return uint16_t(ch.count - e);
    }
    const uint64_t in_period = e % ch.count;
    if (ch.mode == 2) {
        *out = in_period + 1 != ch.count;
        return uint16_t(ch.count - in_period);
    }
    // Mode 3 counts down by two in each half, the output high in the first.
    const uint64_t first_half = (ch.count + 1) / 2;
    *out = in_period < first_half;
    const uint64_t in_half = *out ? in_period : in_period - first_half;
    return uint16_t((ch.count - 2 * in_half) & ~1u);
}

uint8_t status_now() {
    bool out = true;
    count_now(&out);
    return uint8_t((out ? STATUS_OUT : 0) | ch.access << 4 | ch.mode << 1 | (ch.bcd ? 1 : 0));
}

void latch_count() {
    if (ch.latched) return;
    bool out;
    ch.latch = count_now(&out);
    ch.latched = true;
}

void control_word(uint8_t value) {
    if ((value & READ_BACK) == READ_BACK) {
        if (!(value & READ_BACK_CHANNEL_0)) return;
        if (!(value & READ_BACK_NO_STATUS) && !ch.status_latched) {
            ch.status = status_now();
            ch.status_latched = true;
        }
        if (!(value & READ_BACK_NO_COUNT)) latch_count();
        return;
    }
    if ((value >> 6) != 0) return;  // another channel's
    const uint8_t access = (value >> 4) & 3;
    if (access == ACCESS_LATCH) {
        latch_count();
        return;
    }
    ch.mode = (value >> 1) & 7;
    if (ch.mode > 5) ch.mode -= 4;  // 6 and 7 are 2 and 3
    ch.access = access;
    ch.bcd = value & 1;
    ch.high_byte_next = false;
    ch.read_high_next = false;
    ch.latched = false;
    ch.count = 0;
    ch.reload = 0;
    plan();
}

uint8_t read_byte(uint16_t value) {
    if (ch.access == ACCESS_LOW) return uint8_t(value);
    if (ch.access == ACCESS_HIGH) return uint8_t(value >> 8);
    ch.read_high_next = !ch.read_high_next;
    return ch.read_high_next ? uint8_t(value) : uint8_t(value >> 8);
}

}  // namespace

void pc_timer_reset() {
    ch = Channel0{};
    taken = false;
    next_irq_ns = period_end_ns(1);
}

void pc_timer0_taken(bool t) { taken = t; }

// What a control word of 36h and the count 0 do, from now.
void pc_timer_restore_bios_rate() {
    if (!taken) return;
    taken = false;
    ch = Channel0{};
    ch.start_ns = pc_now_ns;
    plan();
}

uint64_t pc_timer_next_irq_ns() { return next_irq_ns; }

void pc_timer_irq_due() {
    pc_irq_raise(0);
    if (one_shot()) {
        ch.done = true;
    } else if (ch.reload != 0) {
        ch.start_ns = period_end_ns(ch.period);
        ch.count = ch.reload;
        ch.reload = 0;
        ch.period = 1;
    } else {
        ++ch.period;
    }
    plan();
}

uint8_t pc_timer_in8(uint16_t) {
    if (ch.status_latched) {
        ch.status_latched = false;
        return ch.status;
    }
    if (ch.latched) {
        const uint8_t b = read_byte(ch.latch);
        if (ch.access != ACCESS_BOTH || !ch.read_high_next) ch.latched = false;
        return b;
    }
    bool out;
    return read_byte(count_now(&out));
}

void pc_timer_out8(uint16_t port, uint8_t value) {
    if (port == PC_PIT_CONTROL_PORT) control_word(value);
    else count_byte(value);
}

void pc_timer_state(PcTimerState* out) {
    out->mode = ch.mode;
    out->count = ch.count;
    out->access = ch.access;
}
