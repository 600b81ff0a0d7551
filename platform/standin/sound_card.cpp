// The sound card: a DSP of the 4.xx generation in its 8-bit modes, at the
// base port, interrupt line and DMA channel of the machine's BLASTER
// setting (PcConfig::blaster; none: no card).
//
//   base+6  reset: 1 then 0; AAh is to be read some microseconds later
//   base+Ah read data;  base+Eh read status (bit 7: data waiting), which
//           also acknowledges the 8-bit interrupt
//   base+Ch write command or argument; read: bit 7 set while busy
//   base+4/5 the mixer's index and data (80h and 81h tell the line and
//           channel the card is set to)
//
// Output goes a byte at a time, each taken from the DMA channel at the
// card's sample clock (the time constant's 256 - TC microseconds, or the
// rate of command 41h). A block ends one sample after its last byte: the
// card raises its line, and in auto-initialise mode goes on at once with the
// next. The line stays up until the program acknowledges it; one not
// acknowledged gives no further interrupt. A channel that gives no byte
// (masked, or set to write memory) stalls the card until it does.
//
// The card is brought up to date lazily, at each access to it or to the
// DMA controller, at the end of each block (an event of the clock) and when
// its sound is taken; the bytes it reads are read then, so a program that
// rewrites the part of the buffer being played at that moment is heard with
// the new bytes sooner than a card would play them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/standin/internal.h"

namespace {

constexpr uint64_t NEVER = UINT64_MAX;
constexpr uint64_t RESET_NS = 20'000;  // from the end of the reset pulse to AAh
constexpr uint8_t RESET_ANSWER = 0xAA;
constexpr uint8_t VERSION_MAJOR = 4, VERSION_MINOR = 5;
constexpr uint8_t SILENT_LEVEL = 0x80;
constexpr int LEVEL_SCALE = 128;  // a byte step to the output's scale
constexpr size_t READ_QUEUE_MAX = 16;

enum class Transfer { idle, single, auto_init };

struct Card {
    bool present = false;
    uint16_t base = 0x220;
    int irq = 5, dma = 1;
    // The DSP.
    bool in_reset = false;
    uint64_t ready_ns = 0;          // answers and commands wait for this time
    uint8_t read_queue[READ_QUEUE_MAX] = {};
    size_t read_count = 0;
    uint8_t last_read = 0xFF;
    uint8_t command = 0;
    uint8_t args[3] = {};
    int args_have = 0, args_need = -1;  // -1: the next byte is a command
    bool speaker_on = false;
    uint8_t test_byte = 0;
    uint64_t period_num = 256'000, period_den = 1;  // ns a sample: num / den
    uint32_t block_bytes = 0x800;   // command 48h's, for the commands that take no length
    bool irq_high = false;
    uint8_t mixer_index = 0;
    uint8_t mixer[256] = {};
    // The transfer.
    Transfer transfer = Transfer::idle;
    bool paused = false, stalled = false, exit_auto = false;
    bool signed_data = false, stereo = false;
    uint32_t block_len = 0, remaining = 0;
    uint64_t clock_start = 0;       // the byte clock's origin and bytes since it
    uint64_t clock_bytes = 0;
    uint8_t level = SILENT_LEVEL;
    // Output samples at the machine's sound rate, from power-on.
    uint32_t rate = 0;
    uint64_t out_next = 0;          // the next output sample to make
    uint64_t queue_first = 0;       // the output sample queue[0] is
    std::vector<int16_t> queue;
};

Card card;

uint64_t byte_time(uint64_t n) {
    return card.clock_start + uint64_t((unsigned __int128)n * card.period_num / card.period_den);
}
// The first output sample at or after time t.
uint64_t out_index_at(uint64_t t) {
    return uint64_t(((unsigned __int128)t * card.rate + 999'999'999u) / 1'000'000'000u);
}

int16_t heard() { return card.speaker_on ? int16_t((card.level - SILENT_LEVEL) * LEVEL_SCALE) : 0; }

// Output samples before time t, at the level as it is.
void output_until(uint64_t t) {
    if (card.rate == 0) return;
    const uint64_t end = out_index_at(t);
    if (end <= card.out_next) return;
    const int16_t v = heard();
    if (v == 0 && card.queue.empty()) {
        card.queue_first = card.out_next = end;
        return;
    }
    card.queue.insert(card.queue.end(), size_t(end - card.out_next), v);
    card.out_next = end;
}

void restart_clock() {
    card.clock_start = pc_now_ns;
    card.clock_bytes = 0;
}

void answer(uint8_t b) {
    if (card.read_count < READ_QUEUE_MAX) card.read_queue[card.read_count++] = b;
}

void raise_line() {
    if (card.irq_high) return;  // no new edge
    card.irq_high = true;
    pc_irq_raise(card.irq);
}

uint8_t next_byte() {
    uint8_t b = 0;
    pc_dma_read_byte(card.dma, &b);
    return card.signed_data ? uint8_t(b ^ 0x80) : b;
}

// A block has ended at its time: the interrupt, then the next or nothing.
void end_block() {
    raise_line();
    if (card.transfer == Transfer::auto_init && !card.exit_auto) {
        card.remaining = card.block_len;
        return;
    }
    card.transfer = Transfer::idle;
}

bool running() { return card.transfer != Transfer::idle && !card.paused && !card.stalled; }

void advance(uint64_t now) {
    while (running()) {
        const uint64_t t = byte_time(card.clock_bytes);
        if (t > now) break;
        output_until(t);
        if (card.remaining == 0) {
            end_block();
            continue;
        }
        if (!pc_dma_can_read(card.dma)) {
            card.stalled = true;
            break;
        }
        const uint8_t first = next_byte();
        // Stereo frames come as two bytes; the machine's output is mono.
        const uint8_t second = card.stereo && card.remaining > 1 && pc_dma_can_read(card.dma) ? next_byte() : first;
        if (card.stereo && card.remaining > 1) --card.remaining;
        card.level = uint8_t((first + second + 1) / 2);
        --card.remaining;
        ++card.clock_bytes;
    }
    output_until(now);
}

void stop_everything() {
    card.transfer = Transfer::idle;
    card.paused = card.stalled = card.exit_auto = false;
    card.read_count = 0;
    card.args_need = -1;
    card.speaker_on = false;
    card.irq_high = false;
    card.level = SILENT_LEVEL;
}

void start_output(Transfer kind, uint32_t bytes) {
    card.transfer = kind;
    card.block_len = card.remaining = bytes;
    card.paused = card.stalled = card.exit_auto = false;
    restart_clock();
}

// --- Commands: what follows the command byte, and what it does.

uint16_t arg16() { return uint16_t(card.args[0] | card.args[1] << 8); }

void cmd_direct() { card.level = card.args[0]; }
void cmd_single() {
    card.signed_data = card.stereo = false;
    start_output(Transfer::single, arg16() + 1u);
}
void cmd_auto() {
    card.signed_data = card.stereo = false;
    start_output(Transfer::auto_init, card.block_bytes);
}
void cmd_single_block() {
    card.signed_data = card.stereo = false;
    start_output(Transfer::single, card.block_bytes);
}
void cmd_time_constant() {
    card.period_num = (256u - card.args[0]) * 1000u;
    card.period_den = 1;
}
void cmd_rate() {
    const uint16_t hz = uint16_t(card.args[0] << 8 | card.args[1]);  // high byte first
    card.period_num = 1'000'000'000u;
    card.period_den = hz ? hz : 1;
}
void cmd_block_size() { card.block_bytes = arg16() + 1u; }
// Cxh: the 8-bit output of the 4.xx generation, its mode and length after it.
void cmd_generic8() {
    if (card.command & 0x08) return;  // input: no recording here
    card.signed_data = card.args[0] & 0x10;
    card.stereo = card.args[0] & 0x20;
    card.block_bytes = uint32_t(card.args[1] | card.args[2] << 8) + 1u;
    start_output(card.command & 0x04 ? Transfer::auto_init : Transfer::single, card.block_bytes);
}
void cmd_pause() { card.paused = true; }
void cmd_continue() {
    if (!card.paused) return;
    card.paused = false;
    restart_clock();
}
void cmd_speaker_on() { card.speaker_on = true; }
void cmd_speaker_off() { card.speaker_on = false; }
void cmd_speaker_status() { answer(card.speaker_on ? 0xFF : 0x00); }
void cmd_exit_auto() { card.exit_auto = true; }
void cmd_identify() { answer(uint8_t(~card.args[0])); }
void cmd_version() {
    answer(VERSION_MAJOR);
    answer(VERSION_MINOR);
}
void cmd_write_test() { card.test_byte = card.args[0]; }
void cmd_read_test() { answer(card.test_byte); }
void cmd_force_irq() { raise_line(); }
void cmd_ignore() {}

struct Command {
    uint8_t first, last;  // the command bytes it answers to
    int args;
    void (*run)();
};

const Command commands[] = {
    {0x10, 0x10, 1, cmd_direct},        {0x14, 0x14, 2, cmd_single},       {0x1C, 0x1C, 0, cmd_auto},
    {0x40, 0x40, 1, cmd_time_constant}, {0x41, 0x42, 2, cmd_rate},         {0x48, 0x48, 2, cmd_block_size},
    {0x90, 0x90, 0, cmd_auto},          {0x91, 0x91, 0, cmd_single_block}, {0xB0, 0xBF, 3, cmd_ignore},
    {0xC0, 0xCF, 3, cmd_generic8},      {0xD0, 0xD0, 0, cmd_pause},        {0xD1, 0xD1, 0, cmd_speaker_on},
    {0xD3, 0xD3, 0, cmd_speaker_off},   {0xD4, 0xD4, 0, cmd_continue},     {0xD8, 0xD8, 0, cmd_speaker_status},
    {0xDA, 0xDA, 0, cmd_exit_auto},     {0xE0, 0xE0, 1, cmd_identify},     {0xE1, 0xE1, 0, cmd_version},
    {0xE4, 0xE4, 1, cmd_write_test},    {0xE8, 0xE8, 0, cmd_read_test},    {0xF2, 0xF2, 0, cmd_force_irq},
};

const Command* command_for(uint8_t b) {
    for (const Command& c : commands)
        if (b >= c.first && b <= c.last) return &c;
    return nullptr;  // unknown: taken and ignored
}

void write_byte(uint8_t b) {
    if (card.in_reset || pc_now_ns < card.ready_ns) return;  // not listening
    if (card.args_need < 0) {
        const Command* c = command_for(b);
        if (!c) return;
        card.command = b;
        card.args_have = 0;
        card.args_need = c->args;
    } else {
        card.args[card.args_have++] = b;
    }
    if (card.args_have < card.args_need) return;
    card.args_need = -1;
    command_for(card.command)->run();
}

void reset_port(uint8_t value) {
    if (value & 1) {
        card.in_reset = true;
        stop_everything();
        return;
    }
    if (!card.in_reset) return;
    card.in_reset = false;
    card.ready_ns = pc_now_ns + RESET_NS;
    answer(RESET_ANSWER);
}

uint8_t read_data() {
    if (card.read_count == 0 || pc_now_ns < card.ready_ns) return card.last_read;
    card.last_read = card.read_queue[0];
    std::memmove(card.read_queue, card.read_queue + 1, --card.read_count);
    return card.last_read;
}

uint8_t read_status() {
    card.irq_high = false;  // the acknowledge
    return card.read_count > 0 && pc_now_ns >= card.ready_ns ? 0xFF : 0x7F;
}

uint8_t mixer_read() {
    static const uint8_t irq_bits[16] = {0, 0, 1, 0, 0, 2, 0, 4, 0, 1, 8};
    if (card.mixer_index == 0x80) return irq_bits[card.irq & 15];
    if (card.mixer_index == 0x81) return uint8_t(1 << card.dma);
    return card.mixer[card.mixer_index];
}

// "A220 I5 D1 H5 T6": the letters this card heeds, in hexadecimal for A.
void place(const char* blaster) {
    for (const char* p = blaster; *p; ++p) {
        const char letter = char(*p & ~0x20);
        if (letter != 'A' && letter != 'I' && letter != 'D') continue;
        const unsigned long v = std::strtoul(p + 1, nullptr, letter == 'A' ? 16 : 10);
        if (letter == 'A' && v >= 0x200 && v <= 0x2F0 && (v & 0xF) == 0) card.base = uint16_t(v);
        if (letter == 'I' && (v == 2 || v == 3 || v == 5 || v == 7)) card.irq = int(v);
        if (letter == 'D' && (v == 0 || v == 1 || v == 3)) card.dma = int(v);
    }
}

}  // namespace

void pc_card_reset(const char* blaster, uint32_t rate) {
    card = Card{};
    card.rate = rate;
    card.present = blaster != nullptr;
    if (blaster) place(blaster);
}

void pc_card_settle() {
    if (card.present) advance(pc_now_ns);
}

void pc_card_dma_changed() {
    if (!card.stalled || !pc_dma_can_read(card.dma)) return;
    card.stalled = false;
    restart_clock();
    pc_clock_schedule();
}

uint64_t pc_card_next_due_ns() {
    if (!running()) return NEVER;
    const uint64_t frames = card.stereo ? (card.remaining + 1) / 2 : card.remaining;
    return byte_time(card.clock_bytes + frames);
}

bool pc_card_port(uint16_t port) { return card.present && port >= card.base && port < card.base + 16; }

uint8_t pc_card_in8(uint16_t port) {
    pc_card_settle();
    switch (port - card.base) {
    case 0x5: return mixer_read();
    case 0xA: return read_data();
    case 0xC: return card.in_reset || pc_now_ns < card.ready_ns ? 0xFF : 0x7F;
    case 0xE: return read_status();
    default: return 0xFF;
    }
}

void pc_card_out8(uint16_t port, uint8_t value) {
    pc_card_settle();
    switch (port - card.base) {
    case 0x4: card.mixer_index = value; break;
    case 0x5: card.mixer[card.mixer_index] = value; break;
    case 0x6: reset_port(value); break;
    case 0xC: write_byte(value); break;
    default: break;
    }
    pc_clock_schedule();
}

void pc_card_mix(int16_t* out, uint64_t first, uint32_t n) {
    pc_card_settle();
    const uint64_t done = first + n;
    const uint64_t from = std::max(first, card.queue_first);
    const uint64_t to = std::min(done, card.queue_first + card.queue.size());
    for (uint64_t at = from; at < to; ++at) {
        int16_t& o = out[at - first];
        const int v = o + card.queue[size_t(at - card.queue_first)];
        o = int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
    if (done <= card.queue_first) return;
    const size_t drop = size_t(std::min<uint64_t>(done - card.queue_first, card.queue.size()));
    card.queue.erase(card.queue.begin(), card.queue.begin() + std::ptrdiff_t(drop));
    card.queue_first += drop;
}

void pc_card_state(PcCardState* out) {
    out->present = card.present;
    out->base = card.base;
    out->irq = uint8_t(card.irq);
    out->dma = uint8_t(card.dma);
    out->playing = card.transfer != Transfer::idle;
    out->stalled = card.stalled;
    out->paused = card.paused;
    out->speaker_on = card.speaker_on;
    out->irq_high = card.irq_high;
    out->level = card.level;
}
