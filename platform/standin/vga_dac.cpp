// The DAC: 256 colours of three 6-bit components, written and read
// component by component from an index that moves on after each third, and
// the pixel mask.
#include "platform/standin/vga_state.h"

using namespace pc_vga;

namespace {

uint8_t dac_in(uint16_t port) {
    switch (port) {
    case VGA_DAC_PEL_MASK: return vga.pel_mask;
    case VGA_DAC_READ_INDEX: return vga.dac_reading ? 0x03 : 0x00;  // which index was written last
    case VGA_DAC_WRITE_INDEX: return vga.dac_write_index;
    default: {
        uint8_t v = vga.dac[vga.dac_read_index][vga.dac_read_component];
        if (++vga.dac_read_component == 3) {
            vga.dac_read_component = 0;
            ++vga.dac_read_index;
        }
        return v;
    }
    }
}

void dac_out(uint16_t port, uint8_t value) {
    switch (port) {
    case VGA_DAC_PEL_MASK: vga.pel_mask = value; return;
    case VGA_DAC_READ_INDEX:
        vga.dac_read_index = value;
        vga.dac_read_component = 0;
        vga.dac_reading = true;
        return;
    case VGA_DAC_WRITE_INDEX:
        vga.dac_write_index = value;
        vga.dac_write_component = 0;
        vga.dac_reading = false;
        return;
    default:
        ++pc_counter.dac_writes;
        vga.dac[vga.dac_write_index][vga.dac_write_component] = value & 0x3F;
        if (++vga.dac_write_component == 3) {
            vga.dac_write_component = 0;
            ++vga.dac_write_index;
        }
        return;
    }
}

const Port DAC_PORTS[] = {
    {VGA_DAC_PEL_MASK, dac_in, dac_out},
    {VGA_DAC_READ_INDEX, dac_in, dac_out},
    {VGA_DAC_WRITE_INDEX, dac_in, dac_out},
    {VGA_DAC_DATA, dac_in, dac_out},
};

}  // namespace

void pc_vga::attach_dac() { attach(DAC_PORTS); }
