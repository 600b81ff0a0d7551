// The VGA's modes: the registers a mode set loads (13h, the 256-colour
// graphics mode, and 03h, the colour text mode), power-on, and the state
// the tests read.
#include <cstring>

#include "platform/standin/vga_state.h"

using namespace pc_vga;

namespace pc_vga {
Vga vga;
}  // namespace pc_vga

namespace {

struct ModeRegisters {
    uint8_t seq[5];
    uint8_t gc[9];
    uint8_t crtc[25];
    uint8_t attr_palette[16];
    uint8_t attr_mode;
    uint8_t attr_panning;
    uint8_t misc;
};

constexpr ModeRegisters MODE_13H = {
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F},
    0x41,
    0x00,
    0x63,
};

constexpr ModeRegisters MODE_03H = {
    {0x03, 0x00, 0x03, 0x00, 0x02},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x0F, 0xFF},
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
    // The text colours: brown (6) and the bright eight taken from the upper
    // DAC entries, as the 64-colour set-up of the text modes has them.
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F},
    0x0C,
    0x08,  // nine-dot characters start a pixel late
    0x67,
};

void load_mode(const ModeRegisters& m) {
    std::memset(vga.seq, 0, sizeof vga.seq);
    std::memset(vga.gc, 0, sizeof vga.gc);
    std::memset(vga.crtc, 0, sizeof vga.crtc);
    std::memset(vga.attr, 0, sizeof vga.attr);
    std::memcpy(vga.seq, m.seq, sizeof m.seq);
    std::memcpy(vga.gc, m.gc, sizeof m.gc);
    std::memcpy(vga.crtc, m.crtc, sizeof m.crtc);
    std::memcpy(vga.attr, m.attr_palette, sizeof m.attr_palette);
    vga.attr[VGA_ATTR_MODE] = m.attr_mode;
    vga.attr[VGA_ATTR_PLANE_ENABLE] = 0x0F;
    vga.attr[VGA_ATTR_PANNING] = m.attr_panning;
    vga.misc_output = m.misc;
    // A mode set ends by handing the palette back to the display.
    vga.attr_index = VGA_ATTR_PALETTE_SOURCE;
    vga.attr_data_next = false;
    vga.shown_start = 0;
    vga.shown_preset_row = 0;
    vga.shown_panning = m.attr_panning;
}

}  // namespace

void pc_vga_reset() {
    memory_reset();
    pc_scan_out_forget();
    std::memset(&vga, 0, sizeof vga);
    vga.pel_mask = 0xFF;
    timing_reset();
    attach_sequencer();
    attach_graphics();
    attach_crtc();
    attach_attribute();
    attach_dac();
    attach_status();
    pc_vga_set_mode(0x03, true);
}

void pc_vga_set_mode(uint8_t mode, bool clear) {
    bool graphics = mode == 0x13;
    load_mode(graphics ? MODE_13H : MODE_03H);
    vga.text_mode = !graphics;
    if (clear) std::memset(planes, 0, sizeof planes);
    if (graphics) load_default_dac();
    else load_text_dac();
    vga.dac_write_index = vga.dac_read_index = 0;
    vga.dac_write_component = vga.dac_read_component = 0;
    update_fast_path();
}

bool pc_vga_text_mode() { return vga.text_mode; }

void pc_vga_state(PcVgaState* out) {
    std::memcpy(out->seq, vga.seq, sizeof out->seq);
    std::memcpy(out->gc, vga.gc, sizeof out->gc);
    std::memcpy(out->crtc, vga.crtc, sizeof out->crtc);
    std::memcpy(out->attr, vga.attr, sizeof out->attr);
    out->seq_index = vga.seq_index;
    out->gc_index = vga.gc_index;
    out->crtc_index = vga.crtc_index;
    out->attr_index = vga.attr_index;
    out->attr_flipflop_data = vga.attr_data_next;
    out->shown_start = vga.shown_start;
    out->shown_panning = vga.shown_panning;
    std::memcpy(out->dac, vga.dac, sizeof out->dac);
    out->dac_write_index = vga.dac_write_index;
    out->dac_read_index = vga.dac_read_index;
    out->refresh_off = (vga.seq[VGA_SEQ_CLOCKING] & VGA_SEQ_CLOCKING_SCREEN_OFF) != 0;
    out->text_mode = vga.text_mode;
}
