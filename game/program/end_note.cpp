#include "game/program/end_note.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "game/program/best_games.h"
#include "platform/pc.h"

namespace {

int s_best_before = -1;

// The one byte of "hiscore.dat"; -1 when there is no such file or it is
// empty. Only a regular file counts, as for the game: a pipe by that name
// would never answer.
int read_best(const std::string& folder) {
    std::string path = (folder.empty() ? std::string(".") : folder) + "/hiscore.dat";
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) return -1;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    int byte = std::fgetc(f);
    std::fclose(f);
    return byte == EOF ? -1 : byte;
}

void note_start(const std::string& folder) { s_best_before = read_best(folder); }

// The game enters the table of best games, dated by the machine's
// calendar; the table follows the score's lines after a blank line.
std::string note_end(const std::string& folder, const std::string& console) {
    const int score = game_box_score(console);
    std::string lines = game_end_lines(score, s_best_before, read_best(folder));
    if (score < 0 || score > BEST_GAMES_TOP_SCORE) return lines;
    std::vector<BestGame> table;
    int index = -1;
    const BestGame game{score, pc_time(), uint32_t(std::random_device{}())};
    if (!best_games_enter(folder, game, &table, &index) || table.empty()) return lines;
    return lines + "\n\nBest games\n" + best_games_lines(table, index);
}

}  // namespace

// The box's score line is "| NNN  |": the last such line counts.
int game_box_score(const std::string& console) {
    int score = -1;
    size_t at = 0;
    while ((at = console.find("\n| ", at)) != std::string::npos) {
        at += 3;
        int value = 0, digits = 0;
        size_t i = at;
        while (i < console.size() && console[i] == ' ') ++i;
        for (; i < console.size() && console[i] >= '0' && console[i] <= '9' && digits < 6; ++i, ++digits) {
            value = value * 10 + (console[i] - '0');
        }
        if (digits > 0 && console.compare(i, 3, "  |") == 0) score = value;
    }
    return score;
}

std::string game_end_lines(int score, int best_before, int best_after) {
    if (score < 0) return "";
    std::string lines = "Your score: " + std::to_string(score);
    if (best_after > best_before && best_after > 0) return lines + "\nA new best score!";
    if (best_after >= 0) lines += "\nBest: " + std::to_string(best_after);
    return lines;
}

const HostEndNote game_end_note = {note_start, note_end};
