// Port dispatch. Every access costs bus time, may let pending interrupts in,
// and ends a poll of Input Status 1 unless it is one.
#include <vector>

#include "platform/standin/internal.h"

namespace {

// Filled by log_port while port_logging is set. Stopping leaves the entries readable, and the next
// start clears them.
std::vector<PcPortAccess> port_log;
uint32_t port_log_capacity = 0;
bool port_logging = false;

// A full log drops later accesses, so it holds the first ones after the start.
void log_port(uint16_t port, uint16_t value, uint8_t width, bool write) {
    if (port_logging && port_log.size() < port_log_capacity)
        port_log.push_back(PcPortAccess{port, value, width, write});
}

bool is_vga_port(uint16_t port) { return port >= VGA_PORT_FIRST && port <= VGA_PORT_LAST; }

// Runs before the device is touched, so a handler let in here acts before the access takes effect.
void bus_cycle(uint16_t port) {
    if (port != 0x3DA) pc_vga_status_poll_break();
    pc_clock_spend(PC_PORT_IO_NS);
    pc_irq_dispatch();
}

uint8_t read_device(uint16_t port) {
    if (is_vga_port(port)) return pc_vga_in8(port);
    if (port == 0x20 || port == 0x21) return pc_pic_in8(port);
    if (port == 0x60 || port == 0x64) return pc_kbd_in8(port);
    if (port == PC_PIT_CHANNEL0_PORT) return pc_timer_in8(port);
    if (pc_speaker_port(port)) return pc_speaker_in8(port);
    if (pc_dma_port(port)) return pc_dma_in8(port);
    if (pc_card_port(port)) return pc_card_in8(port);
    if (port == PC_GAME_PORT) return pc_game_port_in8();
    // A port that no device above claims reads as all ones.
    return 0xFF;
}

void write_device(uint16_t port, uint8_t value) {
    if (is_vga_port(port)) pc_vga_out8(port, value);
    else if (port == 0x20 || port == 0x21) pc_pic_out8(port, value);
    else if (port == PC_PIT_CHANNEL0_PORT) pc_timer_out8(port, value);
    else if (pc_speaker_port(port)) pc_speaker_out8(port, value);
    else if (pc_dma_port(port)) pc_dma_out8(port, value);
    else if (pc_card_port(port)) pc_card_out8(port, value);
    else if (port == PC_GAME_PORT) pc_game_port_out8();
    // Each channel's model takes the control words that name it.
    if (port == PC_PIT_CONTROL_PORT) pc_timer_out8(port, value);
}

}  // namespace

uint8_t pc_in8(uint16_t port) {
    // While logging, polls take the long way so that they reach log_port.
    if (port == 0x3DA && !port_logging) {  // a poll of the display status: the short way
        bus_cycle(port);
        ++pc_counter.port_reads;
        return pc_vga_status_poll();
    }
    bus_cycle(port);
    ++pc_counter.port_reads;
    uint8_t v = read_device(port);
    log_port(port, v, 8, false);
    return v;
}

void pc_out8(uint16_t port, uint8_t value) {
    bus_cycle(port);
    ++pc_counter.port_writes;
    log_port(port, value, 8, true);
    write_device(port, value);
}

// One bus cycle, one count and one log entry, but two device writes, low byte first: 0F02h to 3C4h
// puts 02h in 3C4h, then 0Fh in 3C5h, so an index is set before its data.
void pc_out16(uint16_t port, uint16_t value) {
    bus_cycle(port);
    ++pc_counter.port_writes;
    log_port(port, value, 16, true);
    write_device(port, uint8_t(value));
    write_device(uint16_t(port + 1), uint8_t(value >> 8));
}

void pc_rep_outsb(uint16_t port, const uint8_t* src, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) pc_out8(port, src[i]);
}

// How many writes fit before the next event, at most 65536. It is 0 while logging, since batched
// writes would miss the log, or while an unmasked interrupt is waiting.
uint32_t pc_ports_uneventful_writes() {
    if (port_logging || (pc_pic_irr & ~pc_pic_imr) != 0 || pc_next_event_ns <= pc_now_ns) return 0;
    // The 1 taken off keeps the last write strictly before the event: with 1000 ns left and a cost
    // of 100 ns, 999 / 100 gives 9, as a tenth would land on it. The test above keeps the
    // subtraction from wrapping.
    const uint64_t n = (pc_next_event_ns - pc_now_ns - 1) / PC_PORT_IO_NS;
    return n < 0x10000u ? uint32_t(n) : 0x10000u;
}

// Moves the clock without dispatching interrupts, so writes must not exceed what
// pc_ports_uneventful_writes just returned.
void pc_ports_account_writes(uint32_t writes) {
    pc_vga_status_poll_break();
    pc_now_ns += uint64_t(writes) * PC_PORT_IO_NS;
    pc_counter.port_writes += writes;
}

void pc_port_log_start(uint32_t capacity) {
    port_log.clear();
    // Reserving it all now means no push reallocates, so a pointer from pc_port_log holds until
    // the next start.
    port_log.reserve(capacity);
    port_log_capacity = capacity;
    port_logging = true;
}

uint32_t pc_port_log_count() { return uint32_t(port_log.size()); }
const PcPortAccess* pc_port_log() { return port_log.data(); }
void pc_port_log_stop() { port_logging = false; }
