// The game on DOS: the machine is the real one, so there is nothing to set
// up before the game starts but the letter keypad it asks for.
#include "game/game.h"
#include "game/program/program_options.h"
#include "platform/pc.h"

const uint16_t pc_far_kib_needed = GAME_FAR_KIB_NEEDED;

int main() {
    host_set_program_options(&game_program_options);
    game_main();
}
