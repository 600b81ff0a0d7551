// The program's own static data (the system: the program and its library) as
// it was when the process loaded, kept so that the program can be started
// again in the same process as if loaded afresh: every static record back at
// its start value, as on a machine that loads the program again from disk.
// The program's linker script places that data in one stretch between
// bum_program_image_start and bum_program_image_end (the game's is
// game/program/program_image.ld); where it does not, nothing is kept and the program cannot be started again.
// This holds for plain static records, which is all the system has: a
// static that owned memory elsewhere or had a destructor to run at exit
// would be put back without either being undone.
#pragma once

// Takes the copy; call once, before the program first runs.
void host_program_image_keep();
// True when a copy is there to put back.
bool host_program_image_kept();
// Puts the copy back.
void host_program_image_restore();
