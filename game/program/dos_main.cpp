// The game on DOS: the machine is the real one, so there is nothing to set
// up before the game starts but the letter keypad it asks for.
#include "game/game.h"
#include "game/program/program_options.h"

int main() {
    host_set_program_options(&game_program_options);
    game_main();
}
