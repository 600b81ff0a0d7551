// The table of the ten best games a player has played, with their dates,
// kept by the window and the page in a file of the player's own beside
// "hiscore.dat" (the game's one byte stays as it is). A file is text: a
// first line naming it, then a line a game, "SCORE SECONDS ID" (calendar
// seconds, and a number drawn for the game that tells apart two games of
// one score ended in one second), best first. A damaged file is set aside and the table starts
// afresh; nothing in it is ever written over by a table that lost a game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* BEST_GAMES_FILE = "bestgames.txt";
constexpr const char* BEST_GAMES_HEADER = "bumtor best games 1";
constexpr size_t BEST_GAMES_KEPT = 10;
constexpr int BEST_GAMES_TOP_SCORE = 255;  // what "hiscore.dat"'s byte holds

struct BestGame {
    int score;
    int64_t when;  // calendar seconds
    uint32_t id;

    bool operator==(const BestGame&) const = default;
};

// The games of a file's text, best first; false (and nothing) for a text
// that is not such a table: a wrong first line, a bad line, a score out of
// range, the games out of order or more than are kept.
bool best_games_parse(const std::string& text, std::vector<BestGame>* out);
std::string best_games_text(const std::vector<BestGame>& games);

// Puts game in its place: after every better or equal score (the earlier
// game keeps its place in a tie), the table cut to the ten best. Its index,
// or -1 when it did not make the table.
int best_games_insert(std::vector<BestGame>* games, const BestGame& game);

// The table as lines for the end screen: place, score and date, the game
// at index marked (-1: none).
std::string best_games_lines(const std::vector<BestGame>& games, int marked);

// Enters game in the table in folder under the folder's save lock (taken
// by the caller through the machine, as the best score's save takes it):
// read, insert, written whole under a new name and renamed over the old,
// then read again, and done again while a game that made the table is
// missing from it. The table as it stands and this game's index in it
// (-1: not in it); false when no table could be written (a read-only
// folder, a full disk: the table found, if any, is left as it was).
bool best_games_enter(const std::string& folder, const BestGame& game, std::vector<BestGame>* table,
                      int* index);
