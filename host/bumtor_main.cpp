// The game program: the stand-in PC's options, then the game, which ends
// the process itself.
#include "game/game.h"
#include "host/session.h"

namespace {
constexpr const char* DATA_FILES[] = {"bumtor.spr", "buback.pcx", nullptr};
}

int main(int argc, char** argv) {
    host_set_program_files("bumtor", DATA_FILES);
    return host_main(argc, argv, "bumtor", game_main);
}
