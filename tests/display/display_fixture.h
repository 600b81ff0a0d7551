// A fresh machine in the unchained mode, with the Screen's settings at their
// start values, and readable forms of the machine's port and video logs.
#pragma once

#include <string>
#include <vector>

#include "display/screen.h"
#include "platform/standin/machine.h"
#include "tests/support/machine_fixture.h"

class DisplayTest : public MachineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static PcVgaState vga();
    static uint8_t plane_byte(int plane, uint16_t offset) { return pc_vga_plane_byte(plane, offset); }
    // The colour of pixel (x, y) of page 0.
    static uint8_t pixel(int x, int y);

    // Starts both logs, empty.
    static void start_logs();
    static std::vector<PcPortAccess> port_accesses();  // reads and writes
    static std::vector<PcPortAccess> port_writes();
    // Video memory accesses as "r8@12 w16@13 ...".
    static std::string vram_accesses();
    // The values written to one port as 16-bit writes (index in the low byte).
    static std::vector<uint16_t> writes_to(uint16_t port);
};

// Port values as the machine logs them: index in the low byte.
constexpr uint16_t indexed(uint8_t index, uint8_t value) { return uint16_t(value << 8 | index); }
