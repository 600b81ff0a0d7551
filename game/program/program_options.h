// What the game asks of the front ends: the letter keypad (for keyboards
// without a keypad), the pause and mute keys and whole-multiple scaling,
// and its own lines for --help.
#pragma once

#include "host/program_options.h"

extern const HostProgramOptions game_program_options;
