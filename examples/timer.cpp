// A timer of the program's own at 70, 140 and 1000 Hz, 10 seconds each: a
// dot steps across the screen at every call, and the calls are counted
// against the machine's own time, which timer channel 2 (the speaker's, with
// the speaker itself kept off) counts freely beside it. The BIOS's tick
// must keep its 18.2 Hz meanwhile, and the millisecond clock must follow.
// Esc ends early. The rates found go to the console:
//   70 Hz: 700 calls in 11931820 cycles, 70.00 Hz; BIOS 182 ticks, 18.20 Hz; clock 10000 ms
// On DOS the command line can also name a way out, for checks that the
// timer is given back every way: "/exit" (pc_exit with the timer in),
// "/divide" (a divide error with the timer in), "/bios" (no timer: what
// the BIOS's tick and channel 0 are now).
#include <cstdio>
#include <cstring>

#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr uint16_t RATES[] = {70, 140, 1000};
constexpr uint32_t SPAN_CYCLES = 10 * PC_TIMER_HZ;  // 10 s of the timer's clock
constexpr uint8_t INK = 15, BACK = 1, BAR = 14;

// Channel 2 in mode 2 with the count 65536, its gate on and the speaker off:
// read at least once every 55 ms (by the timer's callback, which nothing in
// the program holds up), its count tells the time.
uint16_t last_count;
volatile uint32_t cycles;
volatile uint32_t calls;

uint16_t channel2_count() {
    pc_out8(PC_PIT_CONTROL_PORT, 0x80);  // latch channel 2
    const uint8_t low = pc_in8(PC_PIT_CHANNEL2_PORT);
    return uint16_t(low | pc_in8(PC_PIT_CHANNEL2_PORT) << 8);
}

void channel2_start() {
    pc_out8(PC_SYSTEM_CONTROL_PORT, uint8_t((pc_in8(PC_SYSTEM_CONTROL_PORT) & ~PC_SPEAKER_DATA) | PC_SPEAKER_GATE));
    pc_out8(PC_PIT_CONTROL_PORT, 0xB4);  // channel 2, both bytes, mode 2
    pc_out8(PC_PIT_CHANNEL2_PORT, 0);
    pc_out8(PC_PIT_CHANNEL2_PORT, 0);
    last_count = channel2_count();
    cycles = 0;
}

void channel2_stop() {
    pc_out8(PC_SYSTEM_CONTROL_PORT, uint8_t(pc_in8(PC_SYSTEM_CONTROL_PORT) & ~(PC_SPEAKER_GATE | PC_SPEAKER_DATA)));
}

void channel2_follow() {
    const uint16_t now = channel2_count();
    cycles = cycles + uint16_t(last_count - now);  // it counts down, wrapping
    last_count = now;
}

void on_timer() {
    calls = calls + 1;
    channel2_follow();
}

uint32_t bios_ticks() {
    return pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS}) |
           uint32_t(pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS + 2})) << 16;
}

// a x b / c in 32-bit steps (a 16-bit machine has no 64-bit division): the
// product in two words, then divided a bit at a time. c below 2^31, the
// result below 2^32.
uint32_t mul_div(uint32_t a, uint32_t b, uint32_t c) {
    const uint32_t ll = (a & 0xFFFF) * (b & 0xFFFF), lh = (a & 0xFFFF) * (b >> 16);
    const uint32_t hl = (a >> 16) * (b & 0xFFFF), hh = (a >> 16) * (b >> 16);
    const uint32_t mid = (ll >> 16) + (lh & 0xFFFF) + (hl & 0xFFFF);
    const uint32_t lo = (ll & 0xFFFF) | mid << 16, hi = hh + (lh >> 16) + (hl >> 16) + (mid >> 16);
    uint32_t rem = hi % c, q = 0;
    for (int bit = 31; bit >= 0; --bit) {
        rem = rem << 1 | (lo >> bit & 1);
        q <<= 1;
        if (rem >= c) rem -= c, q |= 1;
    }
    return q;
}

// What each run found, printed once the text screen is back.
char results[400];

void note_rate(const char* what, uint32_t n, uint32_t ticks, uint32_t ms) {
    const uint32_t hz = mul_div(n, 100 * PC_TIMER_HZ, cycles), bios = mul_div(ticks, 100 * PC_TIMER_HZ, cycles);
    const size_t used = std::strlen(results);
    std::snprintf(results + used, sizeof results - used,
                  "%s: %u calls in %u cycles, %u.%02u Hz; BIOS %u ticks, %u.%02u Hz; clock %u ms\n", what,
                  (unsigned)n, (unsigned)cycles, (unsigned)(hz / 100), (unsigned)(hz % 100),
                  (unsigned)ticks, (unsigned)(bios / 100), (unsigned)(bios % 100), (unsigned)ms);
}

void draw(int16_t page, uint16_t hz) {
    screen.draw_rows = screen.page_rows[page];
    scr_fill_rect(0, 0, 319, 199, BACK);
    char line[40];
    std::snprintf(line, sizeof line, "Timer at %u Hz: %u calls", hz, (unsigned)calls);
    txt_draw(8, 8, line, &txt_font_8x8, INK);
    const int16_t x = int16_t(calls % 320);
    scr_fill_rect(x, 96, x, 103, INK);
    scr_fill_rect(0, 190, int16_t(cycles / (SPAN_CYCLES / 319)), 197, BAR);
    scr_show_page(screen.page_rows[page][0]);
}

// One rate for the span; false when Esc ended it.
bool measure(uint16_t hz) {
    channel2_start();
    const uint32_t ticks0 = bios_ticks(), ms0 = sys_clock_ms();
    calls = 0;
    sys_timer_install(hz, on_timer);
    int16_t page = 0;
    while (cycles < SPAN_CYCLES && !key_held[KEY_ESC]) {
        draw(page, hz);
        page ^= 1;
    }
    sys_timer_remove();
    const uint32_t n = calls;
    char what[16];
    std::snprintf(what, sizeof what, "%u Hz", hz);
    note_rate(what, n, bios_ticks() - ticks0, sys_clock_ms() - ms0);
    return !key_held[KEY_ESC];
}

// What the BIOS's tick does with no timer of ours, over two seconds, and the
// mode channel 0 reads back.
void bios_rate() {
    channel2_start();
    const uint32_t ticks0 = bios_ticks();
    while (cycles < 2 * PC_TIMER_HZ) channel2_follow();
    pc_out8(PC_PIT_CONTROL_PORT, 0xE2);  // read back channel 0's status
    const uint8_t status = pc_in8(PC_PIT_CHANNEL0_PORT);
    std::snprintf(results, sizeof results, "channel 0: mode %u\n", unsigned(status >> 1 & 7));
    const uint32_t ticks = bios_ticks() - ticks0;
    note_rate("BIOS", ticks, ticks, 0);
}

const char* s_way = "";

volatile uint16_t s_zero = 0;

void run() {
    if (std::strcmp(s_way, "/bios") == 0) {
        bios_rate();
        channel2_stop();
        pc_console_write(results);
        return;
    }
    if (std::strcmp(s_way, "/exit") == 0 || std::strcmp(s_way, "/divide") == 0) {
        sys_timer_install(1000, on_timer);
        while (calls < 500) {
        }
        if (s_way[1] == 'e') pc_exit(3);
        volatile uint16_t q = uint16_t(1000 / s_zero);
        (void)q;
        return;
    }
    scr_init();
    kbd_install();
    draw(0, RATES[0]);
    for (uint16_t hz : RATES)
        if (!measure(hz)) break;
    channel2_stop();
    kbd_remove();
    scr_text_mode();
    pc_console_write(results);
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) s_way = argv[1];
    return host_main(argc, argv, "timer", run);
}
