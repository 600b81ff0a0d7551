/*
 * Hands the front ends the game's settings: all four optional keys switched on, and the help text
 * naming the keys and score file.
 */
#include "game/program/program_options.h"

const HostProgramOptions game_program_options = {
    true,  // letter_keypad
    true,  // pause_key
    true,  // mute_key
    true,  // scale_key
    "The game: the keypad's 7 8 9 / 4 5 6 / 1 2 3 strike the holes (so do\n"
    "Q W E / A S D / Z X C while the letter keypad is on), Space starts, Esc\n"
    "ends. The best score is kept in hiscore.dat in the game's folder, and\n"
    "the game's box shows the score as it ends.\n",
};
