/*
 * Puts a test on a cleared unchained screen and turns the machine's raw logs into values a test
 * can compare. SetUp readies the machine before the screen, since scr_init programs its registers.
 * A test calls start_logs just before the code it measures. The readers then copy the log out,
 * each filtering the one before: port_accesses, port_writes, writes_to.
 */
#include "tests/display/display_fixture.h"

void DisplayTest::SetUp() {
    MachineTest::SetUp();
    // TearDown leaves the global screen alone, so a test's change to these settings is undone
    // here.
    screen.blit_opaque = 0;
    screen.pan_unscaled = 0;
    screen.read_before_write = 0;
    scr_init();
}

void DisplayTest::TearDown() {
    pc_port_log_stop();
    pc_vram_log_stop();
}

PcVgaState DisplayTest::vga() {
    PcVgaState state;
    pc_vga_state(&state);
    return state;
}

uint8_t DisplayTest::pixel(int x, int y) {
    // Pixel (318, 199) is plane 2, offset 15920 + 79 = 15999.
    return pc_vga_plane_byte(x & 3, uint16_t(y * 80 + (x >> 2)));
}

void DisplayTest::start_logs() {
    pc_port_log_start(1 << 16);
    pc_vram_log_start(1 << 18);
}

std::vector<PcPortAccess> DisplayTest::port_accesses() {
    const PcPortAccess* log = pc_port_log();
    return {log, log + pc_port_log_count()};
}

std::vector<PcPortAccess> DisplayTest::port_writes() {
    std::vector<PcPortAccess> writes;
    for (const PcPortAccess& a : port_accesses())
        if (a.write) writes.push_back(a);
    return writes;
}

std::string DisplayTest::vram_accesses() {
    std::string text;
    const PcVramAccess* log = pc_vram_log();
    for (uint32_t i = 0; i < pc_vram_log_count(); ++i) {
        if (!text.empty()) text += ' ';
        text += log[i].write ? 'w' : 'r';
        text += std::to_string(log[i].width) + '@' + std::to_string(log[i].offset);
    }
    return text;
}

std::vector<uint16_t> DisplayTest::writes_to(uint16_t port) {
    std::vector<uint16_t> values;
    for (const PcPortAccess& w : port_writes())
        if (w.port == port) values.push_back(w.value);
    return values;
}
