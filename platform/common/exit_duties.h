// The program's exit duties, kept the same way by both machines.
#pragma once

// Runs every duty added, the last one first, and forgets them all, so that
// a duty that itself ends the program does not run again.
void pc_exit_duties_run();
// Forgets them without running them (a machine powered on afresh).
void pc_exit_duties_clear();
