// What the window's end screen says of a game: the score, read from the
// score box the game printed, and the best, read from "hiscore.dat" in its
// folder, with a word when the game has just set it; then, after a blank
// line, the table of best games with this one marked (game/program/best_games.h).
#pragma once

#include <string>

#include "host/end_note.h"

// The score in the last score box of console text; -1 when there is none.
int game_box_score(const std::string& console);

// The lines for a score (-1: not known), the best kept before the game and
// after it (-1: no file).
std::string game_end_lines(int score, int best_before, int best_after);

extern const HostEndNote game_end_note;
