// The Graphics Controller: the registers of the write logic and the read
// modes (vga_memory.cpp applies them).
#include "platform/standin/vga_state.h"

using namespace pc_vga;

namespace {

uint8_t gc_in(uint16_t port) { return port == VGA_GC_INDEX ? vga.gc_index : vga.gc[vga.gc_index & 0x0F]; }

void gc_out(uint16_t port, uint8_t value) {
    if (port == VGA_GC_INDEX) {
        vga.gc_index = value;
        return;
    }
    vga.gc[vga.gc_index & 0x0F] = value;
    update_fast_path();
}

const Port GRAPHICS_PORTS[] = {
    {VGA_GC_INDEX, gc_in, gc_out},
    {VGA_GC_DATA, gc_in, gc_out},
};

}  // namespace

void pc_vga::attach_graphics() { attach(GRAPHICS_PORTS); }
