// One run of a program on the stand-in PC: read the stand-in's options, open
// the front end, power the machine on, put the key script on the keyboard
// wire and call the program's entry, which ends through pc_exit. Where the
// front end offers it, the program can then be played again: the machine is
// powered on afresh and the program starts as if loaded again.
#pragma once

#include <cstdint>

// Exit statuses of the host's own (the program's are its own business).
constexpr int HOST_EXIT_FRONT_END = 1;  // the window could not be opened
constexpr int HOST_EXIT_USAGE = 2;      // bad option or key script
constexpr int HOST_EXIT_WATCHDOG = 3;   // --max-seconds of machine time passed
constexpr int HOST_EXIT_OUTPUT = 4;     // a frame file could not be written
constexpr int HOST_EXIT_DATA = 5;       // the program's data files are not there
constexpr int HOST_EXIT_STALLED = 6;    // headless, waiting for a key no event can bring

// A program with files of its own names its per-user folder and the data
// files it cannot do without (a null-terminated list), before host_main:
// the run then gives it that folder ($XDG_DATA_HOME/<folder_name>, usually
// ~/.local/share/<folder_name>; --folder DIR another) as its current one,
// and reads data from there or, failing that, from the data beside the
// program: the folder "game-data/" next to the executable, or
// "../share/<folder_name>/" from it in an installed tree. It refuses to
// start with one line naming what is missing and where it looked (status
// HOST_EXIT_DATA). A program that does not call it reads and writes its
// files in the folder it was started from.
void host_set_program_files(const char* folder_name, const char* const* data_files);

// program names the program in messages and the window title. Returns only
// when the run did not start (help, a bad option); otherwise the process
// ends through pc_exit, with the entry's status or 0 if the entry returns.
int host_main(int argc, const char* const* argv, const char* program, void (*entry)());

// Asks the program to end the way its player would (Esc held down), so that
// it ends on its own path and keeps what it keeps; the close button, Ctrl+C,
// SIGTERM and SIGHUP come here. A program still running some seconds later
// is ended for it. Goes on from a pause first.
void host_quit(uint64_t time_us);
bool host_quit_asked();
