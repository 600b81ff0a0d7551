// Switching video memory between the unchained layout the system draws in and
// the chained layout of BIOS mode 13h.
#include "display/screen.h"
#include "display/indexed_register.h"

namespace {

struct Layout {
    uint8_t memory_mode;    // Sequencer 04h
    uint8_t underline;      // CRT Controller 14h
    uint8_t mode_control;   // CRT Controller 17h
};

constexpr Layout UNCHAINED = {0x06, 0x00, 0xE3};  // planar, byte addressing
constexpr Layout CHAINED = {0x0E, 0x40, 0xA3};    // chain-4, doubleword addressing

void set_layout(const Layout& layout) {
    scr_write_register(VGA_SEQ_INDEX, VGA_SEQ_MEMORY_MODE, layout.memory_mode);
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_UNDERLINE, layout.underline);
    scr_write_register(VGA_CRTC_INDEX, VGA_CRTC_MODE_CONTROL, layout.mode_control);
}

}  // namespace

void scr_unchain() { set_layout(UNCHAINED); }

void scr_chain() {
    set_layout(CHAINED);
    scr_set_plane_mask(0x0F);
}
