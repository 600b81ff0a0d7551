/*
 * Moves palettes between memory and the VGA DAC, and defines the buffers that fades, cycling and
 * palette files share. Writes go through the inline steps of dac_send.h, reads through
 * receive_entries; both set a start index once and then stream bytes with interrupts held off.
 * Buffer transfers wait for the retrace before that hold begins, so the wait itself leaves the
 * interrupt flag alone.
 */
#include "palette/dac_send.h"
#include "palette/palette.h"

using namespace bumvga_internal;

namespace {

// count is in bytes, three to an entry. The DAC moves to the next entry by itself after each third
// read, so one index serves the whole run.
void receive_entries(uint8_t first, uint8_t* bytes, int count) {
    PalInterruptHold hold = pal_hold_interrupts();
    pc_out8(VGA_DAC_READ_INDEX, first);
    for (int i = 0; i < count; ++i) bytes[i] = pc_in8(VGA_DAC_DATA);
    pal_release_interrupts(hold);
}

}  // namespace

Palette pal_current;
Palette pal_work;
Palette pal_loaded;
uint8_t pal_auto_apply = 1;

void pal_wait_retrace() { pal_await_retrace(); }

void pal_dac_write_all(const Palette* buf) { pal_send_range(0, 255, buf); }

void pal_dac_read_all(Palette* buf) {
    pal_wait_retrace();
    receive_entries(0, buf->rgb, sizeof buf->rgb);
}

// A reversed range would count its length below zero; it transfers nothing.
// The whole palette is the general case too: index 0 and the 768 bytes.
void pal_dac_write_range(uint8_t first, uint8_t last, const Palette* buf) {
    if (first <= last) pal_send_range(first, last, buf);
}

void pal_dac_read_range(uint8_t first, uint8_t last, Palette* buf) {
    if (first > last) return;
    if (first == 0 && last == 255) {
        pal_dac_read_all(buf);
        return;
    }
    pal_wait_retrace();
    // Entries 16..31 land in bytes 0..47 of buf, not at 48 onward where pal_dac_write_range would
    // look for them.
    receive_entries(first, buf->rgb, 3 * (last - first + 1));
}

void pal_dac_set_entry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t rgb[3] = {red, green, blue};
    pal_send_entries(index, rgb, 3);
}

void pal_dac_get_entry(uint8_t index, uint8_t* red_out, uint8_t* green_out, uint8_t* blue_out) {
    uint8_t rgb[3];
    receive_entries(index, rgb, 3);
    *red_out = rgb[0];
    *green_out = rgb[1];
    *blue_out = rgb[2];
}

void pal_apply_loaded() {
    pal_current = pal_loaded;
    pal_dac_write_all(&pal_loaded);
}

void pal_current_to_work() {
    // The hold keeps a timer tick from rotating pal_work halfway through the copy.
    PalInterruptHold hold = pal_hold_interrupts();
    pal_work = pal_current;
    pal_release_interrupts(hold);
}

void pal_read_current() { pal_dac_read_all(&pal_current); }
