// The game in a browser tab: its files are preloaded into /game.
#include "game/game.h"
#include "host/web/web_session.h"

int main() { host_web_main("/game", game_main); }
