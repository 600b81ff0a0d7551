#include "palette/interrupt_hold.h"
#include "palette/palette.h"

namespace {

constexpr uint16_t DAC_READ_INDEX = 0x3C7;
constexpr uint16_t DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t DAC_DATA = 0x3C9;
constexpr uint16_t INPUT_STATUS_1 = 0x3DA;
constexpr uint8_t VERTICAL_RETRACE = 0x08;

void send_entries(uint8_t first, const uint8_t* bytes, int count) {
    PalInterruptHold hold = pal_hold_interrupts();
    pc_out8(DAC_WRITE_INDEX, first);
    pc_rep_outsb(DAC_DATA, bytes, uint16_t(count));
    pal_release_interrupts(hold);
}

void receive_entries(uint8_t first, uint8_t* bytes, int count) {
    PalInterruptHold hold = pal_hold_interrupts();
    pc_out8(DAC_READ_INDEX, first);
    for (int i = 0; i < count; ++i) bytes[i] = pc_in8(DAC_DATA);
    pal_release_interrupts(hold);
}

}  // namespace

Palette pal_current;
Palette pal_work;
Palette pal_loaded;
uint8_t pal_auto_apply = 1;

void pal_wait_retrace() {
    while (!(pc_in8(INPUT_STATUS_1) & VERTICAL_RETRACE)) {
    }
}

void pal_dac_write_all(const Palette* buf) {
    pal_wait_retrace();
    send_entries(0, buf->rgb, sizeof buf->rgb);
}

void pal_dac_read_all(Palette* buf) {
    pal_wait_retrace();
    receive_entries(0, buf->rgb, sizeof buf->rgb);
}

// A reversed range would count its length below zero; it transfers nothing.
void pal_dac_write_range(uint8_t first, uint8_t last, const Palette* buf) {
    if (first > last) return;
    if (first == 0 && last == 255) {
        pal_dac_write_all(buf);
        return;
    }
    pal_wait_retrace();
    send_entries(first, buf->rgb + 3 * first, 3 * (last - first + 1));
}

void pal_dac_read_range(uint8_t first, uint8_t last, Palette* buf) {
    if (first > last) return;
    if (first == 0 && last == 255) {
        pal_dac_read_all(buf);
        return;
    }
    pal_wait_retrace();
    receive_entries(first, buf->rgb, 3 * (last - first + 1));
}

void pal_dac_set_entry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t rgb[3] = {red, green, blue};
    send_entries(index, rgb, 3);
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
    PalInterruptHold hold = pal_hold_interrupts();
    pal_work = pal_current;
    pal_release_interrupts(hold);
}

void pal_read_current() { pal_dac_read_all(&pal_current); }
