// The game in a browser tab: its files are preloaded into /game (see
// game/program/web/CMakeLists.txt). A click or touch on a hole strikes it (and starts the game from its opening).
#include "game/game.h"
#include "game/program/pointer_map.h"
#include "host/pointer_keys.h"
#include "host/web/web_session.h"

int main() {
    host_set_pointer_map(game_pointer_keys);
    host_web_main("/game", game_main);
}
