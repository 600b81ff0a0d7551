// A fresh machine for palette tests, with ways to look at the DAC as the
// stand-in holds it and at the DAC transfers the program made.
#pragma once

#include <cstring>
#include <vector>

#include "palette/palette.h"
#include "tests/support/machine_fixture.h"

// Every component differs from its neighbours and stays within 0-63.
inline Palette distinct_palette(int seed) {
    Palette p;
    for (int i = 0; i < 768; ++i) p.rgb[i] = uint8_t((i * 5 + i / 3 + seed * 11) % 64);
    return p;
}

inline Palette dac_now() {
    PcVgaState state;
    pc_vga_state(&state);
    Palette p;
    std::memcpy(p.rgb, state.dac, sizeof p.rgb);
    return p;
}

inline void set_entry(Palette* p, int entry, uint8_t r, uint8_t g, uint8_t b) {
    p->rgb[3 * entry] = r;
    p->rgb[3 * entry + 1] = g;
    p->rgb[3 * entry + 2] = b;
}

inline std::vector<uint8_t> entry_of(const Palette& p, int entry) {
    return {p.rgb[3 * entry], p.rgb[3 * entry + 1], p.rgb[3 * entry + 2]};
}

// One DAC write transfer as the port log saw it: the write index, then the
// bytes sent to the data port until the next index write.
struct DacTransfer {
    uint8_t first;
    std::vector<uint8_t> bytes;
};

// The log also holds every poll of Input Status 1 while a transfer waits for
// the retrace, so it needs room for a few frames of them.
inline void start_port_log() { pc_port_log_start(1u << 21); }

inline std::vector<DacTransfer> logged_dac_writes() {
    std::vector<DacTransfer> out;
    const PcPortAccess* log = pc_port_log();
    bool writing = false;
    for (uint32_t i = 0; i < pc_port_log_count(); ++i) {
        const PcPortAccess& w = log[i];
        if (!w.write) continue;
        if (w.port == 0x3C8) {
            out.push_back({uint8_t(w.value), {}});
            writing = true;
        } else if (w.port == 0x3C7) {
            writing = false;
        } else if (w.port == 0x3C9 && writing) {
            out.back().bytes.push_back(uint8_t(w.value));
        }
    }
    return out;
}

class PaletteTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        pal_current = Palette{};
        pal_work = Palette{};
        pal_loaded = Palette{};
        pal_auto_apply = 1;
    }
    void TearDown() override { pc_port_log_stop(); }

    // The DAC and pal_current both hold p.
    static void show(const Palette& p) {
        pal_current = p;
        pal_dac_write_all(&p);
    }
};
