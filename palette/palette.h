// Palette control: the three palette buffers and their transfer to the DAC.
//
// A Palette is 256 entries of red, green, blue (0-63, as the DAC takes them);
// entry i occupies bytes 3i, 3i + 1, 3i + 2. Every transfer of a buffer waits
// until a vertical retrace is in progress; the single-entry accesses do not.
//
// Each index-and-data sequence on the DAC runs with interrupts disabled (the
// previous interrupt flag is restored afterwards), so the timer-driven colour
// cycling can never slip its own index write into the middle of another
// transfer.
//
// This is the chief header of the palette subsystem: it also brings in the
// fades, rotation and cycling, and palette files.
#pragma once

#include <cstdint>

// 256 colours as the DAC takes them.
struct Palette {
    uint8_t rgb[768];  // red, green, blue of each entry, 0-63 each
};
static_assert(sizeof(Palette) == 768);

// The palette the system considers current: the base of fades, greyscale
// and saving.
extern Palette pal_current;
// The working copy: fades put their output here, rotation rotates it.
extern Palette pal_work;
// The palette found in the last picture or sprite-bank file read.
extern Palette pal_loaded;
// Non-zero (the start value is 1): loaders call pal_apply_loaded as soon as
// they have filled pal_loaded. Never changed by the library itself.
extern uint8_t pal_auto_apply;

// Returns once Input Status 1 shows a vertical retrace in progress (at once
// if one already is).
void pal_wait_retrace();
// The whole DAC from buf, or into it, once a vertical retrace is in progress.
void pal_dac_write_all(const Palette* buf);
void pal_dac_read_all(Palette* buf);
// Entries first..last from their full-palette positions in buf (bytes
// 3 x first onward). Nothing happens when first > last.
void pal_dac_write_range(uint8_t first, uint8_t last, const Palette* buf);
// Entries first..last packed at the start of buf (3 x (last - first + 1)
// bytes); the rest of buf is untouched. Nothing happens when first > last.
void pal_dac_read_range(uint8_t first, uint8_t last, Palette* buf);
// One entry, at once (no wait for the retrace).
void pal_dac_set_entry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void pal_dac_get_entry(uint8_t index, uint8_t* red_out, uint8_t* green_out, uint8_t* blue_out);
// pal_current = pal_loaded, and show it.
void pal_apply_loaded();
// pal_work = pal_current; nothing is sent to the DAC.
void pal_current_to_work();
// pal_current = the whole DAC.
void pal_read_current();

#include "cycle.h"
#include "fade.h"
#include "palette_file.h"
