// DOSSTATE.COM: what a program must leave as it found it, as text on
// standard output: the interrupt vector table, the video mode, the largest
// free block of memory and the processor's mode. Run before and after
// another program, the two outputs must be equal.
#include <cstdio>

#include "platform/pc.h"

int main() {
    char line[96];
    for (uint16_t n = 0; n < 256; n += 4) {
        int len = 0;
        for (uint16_t k = n; k < n + 4; ++k) {
            uint16_t off = pc_peek16(FarPtr{0, uint16_t(k * 4)});
            uint16_t seg = pc_peek16(FarPtr{0, uint16_t(k * 4 + 2)});
            len += std::snprintf(line + len, sizeof line - size_t(len), "%02x=%04x:%04x ", unsigned(k), unsigned(seg),
                                 unsigned(off));
        }
        std::snprintf(line + len, sizeof line - size_t(len), "\n");
        pc_console_write(line);
    }
    PcRegs r{0x0F00, 0, 0, 0, false, false};
    pc_int86(0x10, &r);
    // The machine status word's PE bit: set in virtual 8086 mode.
    uint16_t msw;
    asm volatile("smsw %0" : "=r"(msw));
    std::snprintf(line, sizeof line, "video mode %02x\nlargest free block %u bytes\nprocessor mode %s\n",
                  unsigned(pc_lo(r.ax)), unsigned(pc_far_free_bytes()), (msw & 1) ? "virtual 8086" : "real");
    pc_console_write(line);
    return 0;
}
