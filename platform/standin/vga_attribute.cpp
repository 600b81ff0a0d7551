// The Attribute Controller: index and data alternate at one port; the
// palette registers belong to the display or to the CPU by bit 5 of the
// index; the panning is taken at the end of each vertical retrace.
#include "platform/standin/vga_state.h"

using namespace pc_vga;

namespace {

void attr_write(uint8_t value) {
    uint8_t index = vga.attr_index & 0x1F;
    if (index <= VGA_ATTR_PALETTE_LAST && palette_to_display()) return;
    vga.attr[index] = value;
}

uint8_t attr_in(uint16_t port) {
    return port == VGA_ATTR_INDEX ? vga.attr_index : vga.attr[vga.attr_index & 0x1F];
}

void attr_out(uint16_t, uint8_t value) {
    if (vga.attr_data_next) attr_write(value);
    else vga.attr_index = value & 0x3F;
    vga.attr_data_next = !vga.attr_data_next;
}

const Port ATTRIBUTE_PORTS[] = {
    {VGA_ATTR_INDEX, attr_in, attr_out},
    {VGA_ATTR_DATA_READ, attr_in, nullptr},
};

}  // namespace

void pc_vga::attach_attribute() { attach(ATTRIBUTE_PORTS); }

void pc_vga_retrace_end() { vga.shown_panning = vga.attr[VGA_ATTR_PANNING]; }
