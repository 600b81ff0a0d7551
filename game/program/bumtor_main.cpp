// The game program: the stand-in PC's options, then the game, which ends
// the process itself. A click or touch on a hole strikes it.
#include "game/game.h"
#include "game/program/pointer_map.h"
#include "host/pointer_keys.h"
#include "host/session.h"

namespace {
constexpr const char* DATA_FILES[] = {"bumtor.spr", "buback.pcx", nullptr};
}

int main(int argc, char** argv) {
    host_set_pointer_map(game_pointer_key);
    host_set_program_files("bumtor", DATA_FILES);
    return host_main(argc, argv, "bumtor", game_main);
}
