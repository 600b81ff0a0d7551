// The Sequencer: the Map Mask that picks the planes a CPU write reaches,
// the memory mode (chain-4) and the screen-off bit of the clocking mode.
#include "platform/standin/vga_state.h"

using namespace pc_vga;

namespace {

uint8_t seq_in(uint16_t port) { return port == VGA_SEQ_INDEX ? vga.seq_index : vga.seq[vga.seq_index & 7]; }

void seq_out(uint16_t port, uint8_t value) {
    if (port == VGA_SEQ_INDEX) {
        vga.seq_index = value;
        return;
    }
    // The Map Mask has four bits, one per plane: the others are not kept
    // and read back as 0.
    if ((vga.seq_index & 7) == VGA_SEQ_MAP_MASK) {
        vga.seq[VGA_SEQ_MAP_MASK] = value & 0x0F;
        update_map_mask();
        return;
    }
    vga.seq[vga.seq_index & 7] = value;
    update_fast_path();
}

const Port SEQUENCER_PORTS[] = {
    {VGA_SEQ_INDEX, seq_in, seq_out},
    {VGA_SEQ_DATA, seq_in, seq_out},
};

}  // namespace

void pc_vga::attach_sequencer() { attach(SEQUENCER_PORTS); }

void pc_vga_set_refresh(bool on) {
    if (on) vga.seq[VGA_SEQ_CLOCKING] &= uint8_t(~VGA_SEQ_CLOCKING_SCREEN_OFF);
    else vga.seq[VGA_SEQ_CLOCKING] |= VGA_SEQ_CLOCKING_SCREEN_OFF;
}
