// The mode conformance program on DOS: MODES R counts the rates, MODES S
// goes through the steps; with no argument it does both. Each step is held
// until a key is pressed when asked for (S, or a file MODES.KEY beside the
// program, for a machine with no command line and the console on port
// E9): the harness takes the emulator's picture in between.
#include "platform/pc.h"
#include "tests/conformance/mode_run.h"

namespace {

void wait_key(const char*) {
    PcRegs r{};
    pc_int86(0x16, &r);  // AH = 00h: read a key
}

// The step's name goes to STEP.TXT, closed, so that a harness that cannot
// see the console (DOSBox holds a redirected file until it is closed) knows
// the step is up.
void name_and_wait_key(const char* name) {
    const int h = pc_file_open("STEP.TXT", PC_FILE_CREATE);
    if (h >= 0) {
        uint16_t n = 0;
        while (name[n]) ++n;
        pc_file_write(h, name, n);
        pc_file_close(h);
    }
    wait_key(name);
}

bool keys_asked() {
    const int h = pc_file_open("MODES.KEY", PC_FILE_READ);
    if (h < 0) return false;
    pc_file_close(h);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char which = argc > 1 ? argv[1][0] : 'B';
    ModeRunHooks hooks{which != 'S' && which != 's', which != 'R' && which != 'r', nullptr};
    if (hooks.show_steps && argc > 1) hooks.step_shown = name_and_wait_key;
    if (hooks.show_steps && keys_asked()) hooks.step_shown = wait_key;  // the console tells
    if (keys_asked()) hooks.count_rates = false;
    return mode_run(hooks);
}
