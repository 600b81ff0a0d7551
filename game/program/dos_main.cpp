// The game on DOS: the machine is the real one, so there is nothing to set
// up before the game starts.
#include "game/game.h"
#include "platform/pc.h"

const uint16_t pc_far_kib_needed = GAME_FAR_KIB_NEEDED;

int main() { game_main(); }
