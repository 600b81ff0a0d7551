// The game program, on the stand-in and in the browser alike: the host's
// options (none in the browser, where the page sets the run up), then the
// game, which ends the process itself. A click or touch on a hole strikes it
// (and starts the game from its opening); the end screen names the score and
// the best.
#include "game/game.h"
#include "game/program/end_note.h"
#include "game/program/pointer_map.h"
#include "game/program/program_options.h"
#include "host/pointer_keys.h"
#include "host/session.h"

namespace {
constexpr const char* DATA_FILES[] = {"bumtor.spr", "buback.pcx", nullptr};
}

int main(int argc, char** argv) {
    host_set_program_options(&game_program_options);
    host_set_pointer_map(game_pointer_keys);
    host_set_program_files("bumtor", DATA_FILES);
    host_set_end_note(&game_end_note);
    return host_main(argc, argv, "bumtor", game_main);
}
