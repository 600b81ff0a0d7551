// The mode conformance run, shared by its stand-in and DOS programs: every
// tweaked mode set in turn, its refresh rate counted against the BIOS
// clock, then shown scrolled to a table of positions and split at a table
// of rows. After each step the picture is settled (start and panning taken)
// and the machine's step hook is called with the step's name.
#pragma once

#include <cstdint>

struct ModeRunHooks {
    bool count_rates;                      // count each mode's refresh rate (5 s a mode)
    bool show_steps;                       // go through the steps
    void (*step_shown)(const char* name);  // the picture of the step is up
};

// Prints "mode WxH rate R.RR" for each mode counted and "step NAME" for each
// step; returns 0.
int mode_run(const ModeRunHooks& hooks);
