// What a program asks of the front ends beyond the machine: the
// conveniences that take keys a DOS program could otherwise read (the
// letter keypad, a pause key, a mute key, whole-multiple scaling), and its
// own lines for --help. By default a front end keeps only what no DOS
// program could see anyway: F9 the inspector, F11 and Alt+Enter full
// screen, closing the window; every other key goes to the program.
#pragma once

// The conveniences a program asks the front ends for, and its --help lines.
struct HostProgramOptions {
    // Q W E / A S D / Z X C as the keypad's 7 8 9 / 4 5 6 / 1 2 3, on from
    // the start (--no-keypad-letters starts it off); F12 turns it off and on.
    bool letter_keypad = false;
    // P and Pause pause the run and go on; '.' steps while paused.
    bool pause_key = false;
    // M turns the sound off and on.
    bool mute_key = false;
    // F10 shows the picture at whole multiples of its size only, or not.
    bool scale_key = false;
    // The program's own lines at the end of --help (its keys, its files),
    // each ending in '\n'; null: none.
    const char* help = nullptr;
};

// Set before host_main (on DOS, before the program reads its keys);
// without it every field is as above. The record must outlive the run.
void host_set_program_options(const HostProgramOptions* options);

// What the program asked for.
const HostProgramOptions& host_program_options();
