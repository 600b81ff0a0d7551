// The PC speaker: channel 2 of the programmable interval timer (count at
// 42h, control word at 43h) and the gate and data bits of port 61h.
//
// The timer counts a 1,193,182 Hz clock that started at power-on; tick k of
// it begins at machine time k / 1.193182 us. A port access takes effect in
// the tick it falls in, and a count written is loaded at the next tick, as
// the chip loads it on the next clock edge. The speaker sounds while bit 1
// of port 61h and the channel's output are both high; bit 0 is the
// channel's gate.
//
// The channel's output is kept as a wave: a level before a start tick, then
// one phase of a level and one of the other, either repeating (modes 2 and
// 3) or once, followed by a level that stays (modes 0, 1, 4 and 5). Because
// a wave is a formula of the tick, how many ticks the speaker was high in
// any stretch of ticks takes a few divisions, and the samples (each the
// mean level over its own stretch, through a high-pass that stands for the
// speaker's coupling) come out at their machine times exactly, however the
// program's port accesses fall.
//
// Channels 0 and 1 (the system tick and the memory refresh) keep the rates
// the BIOS gave them; control words and counts for them are taken and left
// unused.
#include <algorithm>

#include "platform/standin/internal.h"

namespace {

constexpr uint64_t NEVER = UINT64_MAX;
constexpr uint64_t NS_PER_SECOND = 1'000'000'000;

constexpr uint8_t GATE_BIT = PC_SPEAKER_GATE;
constexpr uint8_t DATA_BIT = PC_SPEAKER_DATA;
constexpr uint8_t WRITABLE_BITS = 0x0F;
constexpr uint8_t REFRESH_BIT = 0x10;
constexpr uint8_t OUT2_BIT = 0x20;
constexpr uint64_t REFRESH_TICKS = 18;  // channel 1's count: a refresh every 15 us

constexpr uint8_t CONTROL_CHANNEL_SHIFT = 6;
constexpr uint8_t CONTROL_READ_BACK = 3;
constexpr uint8_t ACCESS_LATCH = 0;
constexpr uint8_t ACCESS_LOW = 1;
constexpr uint8_t ACCESS_HIGH = 2;
constexpr uint8_t ACCESS_BOTH = 3;
constexpr uint8_t READ_BACK_NO_COUNT = 0x20;
constexpr uint8_t READ_BACK_NO_STATUS = 0x10;
constexpr uint8_t READ_BACK_CHANNEL_2 = 0x08;
// The control word's fields below its channel, which the status byte holds
// too, below its two flags.
constexpr uint8_t CONTROL_ACCESS_SHIFT = 4;  // 2 bits: ACCESS_*
constexpr uint8_t CONTROL_ACCESS_MASK = 3;
constexpr uint8_t CONTROL_MODE_SHIFT = 1;  // 3 bits: the counting mode
constexpr uint8_t CONTROL_MODE_MASK = 7;
constexpr uint8_t CONTROL_BCD = 0x01;
constexpr uint8_t STATUS_OUT = 0x80;         // the output's level
constexpr uint8_t STATUS_NULL_COUNT = 0x40;  // the count written is not loaded yet
constexpr uint8_t SPEAKER_CHANNEL = 2;

struct Wave {
    uint64_t start = NEVER;    // the tick the phases begin at
    bool before = true;        // the level before start
    bool level_a = true;       // the first phase's level; the second has the other
    uint64_t len_a = 0;
    uint64_t len_b = NEVER;    // NEVER: the second phase lasts
    bool periodic = false;
    bool after = true;         // once both phases have passed (not periodic)
};

struct Channel {
    uint8_t mode = 3;
    uint8_t access = ACCESS_BOTH;
    bool bcd = false;
    bool high_byte_next = false;  // ACCESS_BOTH: the next count byte written is the high one
    uint8_t low_byte = 0;
    uint32_t count = 0;           // the reload value, 1-65536; 0 until one is written
    bool running = false;         // counting since a load (or a trigger, modes 1 and 5)
    Wave wave;
    Wave next;                    // a count that takes effect at the end of a cycle
    uint64_t next_from = NEVER;
    bool paused = false;          // modes 0 and 4: the gate is low, the count held
    uint64_t paused_elapsed = 0;  // ticks counted before the gate went low
    bool latched = false;
    uint16_t latch = 0;
    bool status_latched = false;
    uint8_t status = 0;
    bool read_high_next = false;
};

struct Speaker {
    Channel ch;
    uint8_t port61 = 0;
    uint32_t rate = 0;
    uint64_t rendered = 0;        // ticks before this one are in the samples
};

Speaker sp;

uint64_t tick_at(uint64_t ns) {
    return ns / NS_PER_SECOND * PC_TIMER_HZ + ns % NS_PER_SECOND * PC_TIMER_HZ / NS_PER_SECOND;
}
uint64_t tick_now() { return tick_at(pc_now_ns); }

// --- The wave as a formula of the tick.

Wave steady(bool level) {
    Wave w;
    w.before = level;
    return w;
}

bool level_at(const Wave& w, uint64_t k) {
    if (k < w.start) return w.before;
    const uint64_t d = k - w.start;
    if (w.periodic) return (d % (w.len_a + w.len_b) < w.len_a) == w.level_a;
    if (d < w.len_a) return w.level_a;
    if (w.len_b == NEVER || d - w.len_a < w.len_b) return !w.level_a;
    return w.after;
}

// High ticks in [0, k).
uint64_t highs_before(const Wave& w, uint64_t k) {
    if (k <= w.start) return w.before ? k : 0;
    const uint64_t base = w.before ? w.start : 0;
    const uint64_t d = k - w.start;
    if (w.periodic) {
        const uint64_t period = w.len_a + w.len_b;
        const uint64_t r = d % period;
        const uint64_t per_period = w.level_a ? w.len_a : w.len_b;
        const uint64_t part = w.level_a ? std::min(r, w.len_a) : (r > w.len_a ? r - w.len_a : 0);
        return base + d / period * per_period + part;
    }
    const uint64_t a = std::min(d, w.len_a);
    const uint64_t b = d > w.len_a ? std::min(d - w.len_a, w.len_b) : 0;
    const uint64_t rest = d - a - b;
    return base + (w.level_a ? a : b) + (w.after ? rest : 0);
}

// The wave a count gives in each mode, counting from tick start.
Wave counting(uint8_t mode, uint32_t n, uint64_t start) {
    Wave w;
    w.start = start;
    switch (mode) {
    case 0:  // low until the count runs out, then high
    case 1:
        w.before = mode == 1;
        w.level_a = false;
        w.len_a = n;
        break;
    case 2:  // high, low for the tick the count reaches 1
        w.periodic = true;
        w.len_a = n > 1 ? n - 1 : 1;
        w.len_b = 1;
        break;
    case 3:  // the square wave: the high half takes the odd tick
        w.periodic = n > 1;
        w.len_a = n > 1 ? (n + 1) / 2 : NEVER;
        w.len_b = n / 2;
        break;
    default:  // 4 and 5: high, low for one tick when the count runs out, high again
        w.len_a = n;
        w.len_b = 1;
        break;
    }
    return w;
}

bool gate() { return sp.port61 & GATE_BIT; }
bool out2_at(uint64_t k) { return level_at(sp.ch.next_from <= k ? sp.ch.next : sp.ch.wave, k); }

// --- Samples.

uint64_t add_ticks(uint64_t a, uint64_t b) { return b > NEVER - a ? NEVER : a + b; }

// The first tick after k at which the wave may change its level (NEVER:
// it holds).
uint64_t next_change(const Wave& w, uint64_t k) {
    if (k < w.start) return w.start;
    const uint64_t d = k - w.start;
    if (w.periodic) {
        const uint64_t period = w.len_a + w.len_b;
        const uint64_t r = d % period;
        return k - r + (r < w.len_a ? w.len_a : period);
    }
    if (d < w.len_a) return add_ticks(w.start, w.len_a);
    if (w.len_b != NEVER && d - w.len_a < w.len_b) return add_ticks(add_ticks(w.start, w.len_a), w.len_b);
    return NEVER;
}

// A wave whose level changes this often is counted sample by sample, not
// by its stretches of one level.
constexpr uint64_t FAST_PERIOD_TICKS = 64;

// Samples of the wave in force over [from, to), none of them past a pending
// change of it.
void sound_stretch(uint64_t from, uint64_t to) {
    const Wave& w = sp.ch.wave;
    if (!(sp.port61 & DATA_BIT)) {
        pc_speaker_samples_steady(from, to, false);
        return;
    }
    for (uint64_t k = from; k < to;) {
        uint64_t e;
        if (w.periodic && k >= w.start && w.len_a + w.len_b < FAST_PERIOD_TICKS) {
            e = std::min(to, pc_speaker_samples_next_end());
            pc_speaker_samples_part(e, highs_before(w, e) - highs_before(w, k));
        } else {
            e = std::min(to, next_change(w, k));
            pc_speaker_samples_steady(k, e, level_at(w, k));
        }
        k = e;
    }
}

void take_pending_wave() {
    sp.ch.wave = sp.ch.next;
    sp.ch.next_from = NEVER;
}

// Makes the samples of every tick before k, as things stand.
void render_to(uint64_t k) {
    while (sp.rendered < k) {
        uint64_t stop = k;
        if (sp.ch.next_from > sp.rendered) stop = std::min(stop, sp.ch.next_from);
        if (sp.rate) sound_stretch(sp.rendered, stop);
        sp.rendered = stop;
        if (sp.ch.next_from <= sp.rendered) take_pending_wave();
    }
    if (sp.ch.next_from <= k) take_pending_wave();
}

// Every change to the speaker's inputs is made here, after the samples up
// to the current tick.
uint64_t settle_now() {
    const uint64_t k = tick_now();
    render_to(k);
    return k;
}

// --- Channel 2.

// Ticks counted since the count was loaded (or the channel triggered).
uint64_t elapsed_at(uint64_t k) {
    const Channel& c = sp.ch;
    if (c.paused) return c.paused_elapsed;
    return k > c.wave.start ? k - c.wave.start : 0;
}

// The count at tick k as the counting element holds it.
uint16_t count_at(uint64_t k) {
    const Channel& c = sp.ch;
    if (!c.running || c.count == 0) return uint16_t(c.count);
    const uint64_t d = elapsed_at(k);
    switch (c.mode) {
    case 2: return uint16_t(c.count - d % c.count);
    case 3: {  // by twos through each half
        const uint64_t r = d % c.count;
        const uint64_t half = (c.count + 1) / 2;
        const uint64_t in_half = r < half ? r : r - half;
        return uint16_t((c.count & ~1u) - 2 * in_half);
    }
    default: return uint16_t(c.count - d);  // wraps once run out, as the counter does
    }
}

uint8_t status_byte(uint64_t k) {
    const Channel& c = sp.ch;
    return uint8_t((out2_at(k) ? STATUS_OUT : 0) | (c.count == 0 ? STATUS_NULL_COUNT : 0) |
                   c.access << CONTROL_ACCESS_SHIFT | c.mode << CONTROL_MODE_SHIFT | (c.bcd ? CONTROL_BCD : 0));
}

void latch_count(uint64_t k) {
    if (sp.ch.latched) return;
    sp.ch.latch = count_at(k);
    sp.ch.latched = true;
}

void control_word(uint8_t value) {
    const uint64_t k = settle_now();
    const uint8_t channel = value >> CONTROL_CHANNEL_SHIFT;
    if (channel == CONTROL_READ_BACK) {
        if (!(value & READ_BACK_CHANNEL_2)) return;
        if (!(value & READ_BACK_NO_STATUS) && !sp.ch.status_latched) {
            sp.ch.status = status_byte(k);
            sp.ch.status_latched = true;
        }
        if (!(value & READ_BACK_NO_COUNT)) latch_count(k);
        return;
    }
    if (channel != SPEAKER_CHANNEL) return;
    const uint8_t access = (value >> CONTROL_ACCESS_SHIFT) & CONTROL_ACCESS_MASK;
    if (access == ACCESS_LATCH) {
        latch_count(k);
        return;
    }
    Channel& c = sp.ch;
    c.mode = (value >> CONTROL_MODE_SHIFT) & CONTROL_MODE_MASK;
    if (c.mode > 5) c.mode -= 4;  // 6 and 7 are 2 and 3
    c.access = access;
    c.bcd = value & CONTROL_BCD;
    c.high_byte_next = false;
    c.read_high_next = false;
    c.latched = false;
    c.count = 0;
    c.running = false;
    c.paused = false;
    c.next_from = NEVER;
    c.wave = steady(c.mode != 0);  // mode 0 starts low, the others high
}

uint32_t decode_count(uint16_t raw) {
    if (!sp.ch.bcd) return raw == 0 ? 0x10000u : raw;
    uint32_t n = 0;
    for (int shift = 12; shift >= 0; shift -= 4) n = n * 10 + std::min((raw >> shift) & 0xFu, 9u);
    return n == 0 ? 10000u : n;
}

// The next tick at which the running wave ends a cycle (mode 2) or a half
// (mode 3), from tick k on.
uint64_t cycle_end(const Wave& w, uint64_t k) {
    if (k < w.start) return w.start;
    const uint64_t period = w.len_a + w.len_b;
    const uint64_t r = (k - w.start) % period;
    const uint64_t cycle_start = k - r;
    if (sp.ch.mode == 2) return cycle_start + period;
    return r < w.len_a ? cycle_start + w.len_a : cycle_start + period;
}

void load(uint32_t n, uint64_t k) {
    Channel& c = sp.ch;
    const bool was_counting = c.running && c.wave.periodic && gate();
    c.count = n;
    if (c.mode == 1 || c.mode == 5) return;  // waits for the gate to go high
    if (was_counting && (c.mode == 2 || c.mode == 3)) {
        // The new count takes over when the current one has run out.
        const uint64_t at = cycle_end(c.wave, k);
        const bool high_half_next = c.mode == 2 || !level_at(c.wave, at - 1);
        Wave w = counting(c.mode, n, at);
        if (!high_half_next && w.periodic) {  // the low half comes first
            w.level_a = false;
            std::swap(w.len_a, w.len_b);
        }
        c.next = w;
        c.next_from = at;
        return;
    }
    c.running = true;
    c.next_from = NEVER;
    c.paused = false;
    c.wave = counting(c.mode, n, k + 1);
    if (gate()) return;
    if (c.mode == 2 || c.mode == 3) {  // held high until the gate rises
        c.wave = steady(true);
    } else {
        c.paused = true;
        c.paused_elapsed = 0;
        c.wave = steady(c.mode == 4);
    }
}

void count_byte(uint8_t value) {
    const uint64_t k = settle_now();
    Channel& c = sp.ch;
    c.status_latched = false;
    switch (c.access) {
    case ACCESS_LOW: load(decode_count(value), k); break;
    case ACCESS_HIGH: load(decode_count(uint16_t(value << 8)), k); break;
    default:
        if (!c.high_byte_next) {
            c.low_byte = value;
            c.high_byte_next = true;
            if (c.mode == 0) {  // the first byte stops the count, the output low
                c.running = false;
                c.next_from = NEVER;
                c.wave = steady(false);
            }
            return;
        }
        c.high_byte_next = false;
        load(decode_count(uint16_t(c.low_byte | value << 8)), k);
        break;
    }
}

uint8_t read_count() {
    const uint64_t k = settle_now();
    Channel& c = sp.ch;
    if (c.status_latched) {
        c.status_latched = false;
        return c.status;
    }
    const uint16_t v = c.latched ? c.latch : count_at(k);
    auto byte = [&](bool high) { return uint8_t(high ? v >> 8 : v); };
    switch (c.access) {
    case ACCESS_LOW: c.latched = false; return byte(false);
    case ACCESS_HIGH: c.latched = false; return byte(true);
    default: {
        const bool high = c.read_high_next;
        c.read_high_next = !high;
        if (high) c.latched = false;
        return byte(high);
    }
    }
}

// The gate's edges, at tick k.
void gate_falls(uint64_t k) {
    Channel& c = sp.ch;
    if (!c.running) return;
    switch (c.mode) {
    case 0:
    case 4:  // the count holds, and so does the output
        if (c.paused) return;
        c.paused_elapsed = elapsed_at(k);
        c.paused = true;
        c.wave = steady(level_at(c.wave, k));
        break;
    case 2:
    case 3:  // the output goes high at once and the count stops
        c.next_from = NEVER;
        c.wave = steady(true);
        break;
    default: break;  // 1 and 5 only look for the rising edge
    }
}

void gate_rises(uint64_t k) {
    Channel& c = sp.ch;
    if (c.count == 0) return;
    if (c.mode == 0 || c.mode == 4) {
        if (!c.running || !c.paused) return;
        // Counting goes on where it stopped, from the next tick.
        const uint64_t from = k + 1;
        c.wave = counting(c.mode, c.count, from > c.paused_elapsed ? from - c.paused_elapsed : 0);
        c.paused = false;
        return;
    }
    // 1, 2, 3 and 5: the count starts again from the top at the next tick.
    const bool level = level_at(c.wave, k);
    c.running = true;
    c.next_from = NEVER;
    c.wave = counting(c.mode, c.count, k + 1);
    c.wave.before = level;
}

void write_port61(uint8_t value) {
    const uint64_t k = settle_now();
    const bool was_open = gate();
    sp.port61 = value & WRITABLE_BITS;
    if (was_open && !gate()) gate_falls(k);
    if (!was_open && gate()) gate_rises(k);
}

uint8_t read_port61() {
    const uint64_t k = settle_now();
    const bool refresh = (k / REFRESH_TICKS) & 1;
    return uint8_t(sp.port61 | (refresh ? REFRESH_BIT : 0) | (out2_at(k) ? OUT2_BIT : 0));
}

}  // namespace

void pc_speaker_reset(uint32_t rate) {
    sp = Speaker{};
    sp.rate = rate;
    pc_speaker_samples_reset(rate);
}

bool pc_speaker_port(uint16_t port) {
    return port == PC_PIT_CHANNEL2_PORT || port == PC_PIT_CONTROL_PORT || port == PC_SYSTEM_CONTROL_PORT;
}

uint8_t pc_speaker_in8(uint16_t port) {
    if (port == PC_SYSTEM_CONTROL_PORT) return read_port61();
    if (port == PC_PIT_CHANNEL2_PORT) return read_count();
    return 0xFF;  // the control word cannot be read back
}

void pc_speaker_out8(uint16_t port, uint8_t value) {
    if (port == PC_SYSTEM_CONTROL_PORT) write_port61(value);
    else if (port == PC_PIT_CHANNEL2_PORT) count_byte(value);
    else if (port == PC_PIT_CONTROL_PORT) control_word(value);
}

uint32_t pc_speaker_take(int16_t* out, uint32_t max) {
    if (sp.rate == 0) return 0;
    settle_now();
    return pc_speaker_samples_take(out, max);
}

void pc_speaker_state(PcSpeakerState* out) {
    const uint64_t k = tick_now();
    out->port61 = sp.port61;
    out->mode = sp.ch.mode;
    out->count = sp.ch.count;
    out->out = out2_at(k);
    out->sounding = (sp.port61 & DATA_BIT) && out->out;
}
