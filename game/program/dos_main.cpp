// The game on DOS: the machine is the real one, so there is nothing to set
// up before the game starts.
#include "game/game.h"

int main() { game_main(); }
