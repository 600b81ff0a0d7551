// Palette rotation, by hand or from the timer tick interrupt (1Ch).
#pragma once

#include <cstdint>

// Rotate entries from..to of pal_work by one place (the colour at from moves
// to to, the others one place toward from), show them, then wait delay ms
// when delay != 0.
void pal_rotate(uint8_t from, uint8_t to, uint8_t delay);
// pal_work = pal_current, then pal_rotate(from, to, 0) every period + 1
// timer ticks until pal_cycle_stop. While cycling already runs, a second
// start does the same with the new run and period but leaves the vector
// chain as it is (its handler stays installed once, the saved one is kept).
void pal_cycle_start(uint8_t from, uint8_t to, uint8_t period);
// Put back the interrupt 1Ch handler that was there before pal_cycle_start
// and read the colours shown into pal_current. Without a start it does
// nothing.
void pal_cycle_stop();
// The interrupt 1Ch handler itself; not called directly.
void pal_cycle_tick();
