// The program's front-end options on real DOS, where the program is its
// own front end: of the conveniences only the letter keypad means anything
// here, and the machine gives it from the keyboard's data port.
#include "host/program_options.h"
#include "platform/dos/letter_keypad.h"

namespace {

const HostProgramOptions DEFAULTS;
const HostProgramOptions* s_options = &DEFAULTS;

}  // namespace

void host_set_program_options(const HostProgramOptions* options) {
    s_options = options ? options : &DEFAULTS;
    pc_dos_letter_keypad_on = s_options->letter_keypad;
}

const HostProgramOptions& host_program_options() { return *s_options; }
