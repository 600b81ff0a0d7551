// The VGA's ports: a table of 3C0h-3DFh that each register block fills
// with its own handlers when the adapter is reset.
#include "platform/standin/vga_state.h"

namespace {

constexpr int PORTS = VGA_PORT_LAST - VGA_PORT_FIRST + 1;
pc_vga::Port table[PORTS];

}  // namespace

void pc_vga::attach(const Port* ports, int count) {
    for (int i = 0; i < count; ++i) table[ports[i].port - VGA_PORT_FIRST] = ports[i];
}

uint8_t pc_vga_in8(uint16_t port) {
    const pc_vga::Port& p = table[port - VGA_PORT_FIRST];
    return p.in ? p.in(port) : 0xFF;
}

void pc_vga_out8(uint16_t port, uint8_t value) {
    const pc_vga::Port& p = table[port - VGA_PORT_FIRST];
    if (p.out) p.out(port, value);
}
