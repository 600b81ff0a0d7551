// The game program: the stand-in PC's options, then the game, which ends
// the process itself.
#include "game/game.h"
#include "host/session.h"

int main(int argc, char** argv) { return host_main(argc, argv, "bumtor", game_main); }
