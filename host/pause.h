// The front ends' pause: while it holds, the machine does not run at all (no
// instruction, no interrupt, no machine time), so the program's clock and
// its calendar stand still. The run waits in the front end's paused loop
// from its next pump on; a step lets the machine run to its next refresh and
// then holds it again, for looking at a program one frame at a time.
#pragma once

#include <cstdint>

// Pauses (held keys are released first, at machine time time_us, so that
// none sticks) or goes on. Going on while not paused does nothing.
void host_pause_set(bool paused, uint64_t time_us);
void host_pause_toggle(uint64_t time_us);
bool host_paused();

// While paused: lets the machine run until the next refresh has been shown,
// then it holds again.
void host_pause_step();

// The run's side: the refresh number just shown, and whether the machine
// must wait now.
void host_pause_note_refresh(uint64_t number);
bool host_pause_holds();

// Back to running, nothing pending (a new run of the program).
void host_pause_reset();
