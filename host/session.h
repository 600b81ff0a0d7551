// One run of a program on the stand-in PC: read the stand-in's options, open
// the front end, power the machine on, put the key script on the keyboard
// wire and call the program's entry, which ends through pc_exit.
#pragma once

// Exit statuses of the host's own (the program's are its own business).
constexpr int HOST_EXIT_FRONT_END = 1;  // the window could not be opened
constexpr int HOST_EXIT_USAGE = 2;      // bad option or key script
constexpr int HOST_EXIT_WATCHDOG = 3;   // --max-seconds of machine time passed
constexpr int HOST_EXIT_OUTPUT = 4;     // a frame file could not be written

// program names the program in messages and the window title. Returns only
// when the run did not start (help, a bad option); otherwise the process
// ends through pc_exit, with the entry's status or 0 if the entry returns.
int host_main(int argc, const char* const* argv, const char* program, void (*entry)());
