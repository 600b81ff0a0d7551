#include "game/program/best_games.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "platform/pc.h"

namespace {

// A table written and not found whole on reading back (another program's
// table renamed over it meanwhile) is merged and written again, this many
// times at most.
constexpr int ENTER_TRIES = 20;
// A table file is a few hundred bytes; more is not one.
constexpr size_t MOST_BYTES = 4096;

std::string path_in(const std::string& folder, const char* name) {
    return (folder.empty() ? std::string(".") : folder) + "/" + name;
}

// The file's text: false where there is no regular file of one name (a
// symlink or a second hard link is not the player's table) or it cannot
// be read; an empty text for no file at all.
bool read_text(const std::string& path, std::string* text, bool* found) {
    text->clear();
    *found = false;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    char buf[MOST_BYTES + 1];
    ssize_t got = ok ? read(fd, buf, sizeof buf) : -1;
    close(fd);
    if (got < 0) return false;
    text->assign(buf, size_t(got));
    *found = true;
    return true;
}

// All or nothing: the whole text under a new name, flushed, then renamed
// over the table; the old table stays where anything fails.
bool write_text(const std::string& path, const std::string& text) {
    const std::string fresh = path + ".new" + std::to_string(getpid());
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(fresh.c_str(), path.c_str()) == 0) return true;
    unlink(fresh.c_str());
    return false;
}

// A damaged table is kept for the player to look at, under a name of its
// own, and the table starts afresh.
void set_aside(const std::string& path) {
    const std::string aside = path + ".damaged";
    unlink(aside.c_str());
    rename(path.c_str(), aside.c_str());
}

bool holds(const std::vector<BestGame>& games, const BestGame& game) {
    return std::find(games.begin(), games.end(), game) != games.end();
}

}  // namespace

bool best_games_parse(const std::string& text, std::vector<BestGame>* out) {
    out->clear();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != BEST_GAMES_HEADER) return false;
    std::vector<BestGame> games;
    while (std::getline(in, line)) {
        long long score = -1, when = 0;
        unsigned long id = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%3lld %lld %8lx%n", &score, &when, &id, &used) != 3 ||
            size_t(used) != line.size())
            return false;
        if (score < 0 || score > BEST_GAMES_TOP_SCORE || games.size() == BEST_GAMES_KEPT) return false;
        if (!games.empty() && games.back().score < score) return false;
        games.push_back(BestGame{int(score), int64_t(when), uint32_t(id)});
    }
    if (!in.eof()) return false;
    *out = games;
    return true;
}

std::string best_games_text(const std::vector<BestGame>& games) {
    std::string text = std::string(BEST_GAMES_HEADER) + "\n";
    for (const BestGame& g : games) {
        char id[16];
        std::snprintf(id, sizeof id, "%08x", unsigned(g.id));
        text += std::to_string(g.score) + " " + std::to_string(g.when) + " " + id + "\n";
    }
    return text;
}

int best_games_insert(std::vector<BestGame>* games, const BestGame& game) {
    auto at = std::find_if(games->begin(), games->end(), [&](const BestGame& g) { return g.score < game.score; });
    const size_t index = size_t(at - games->begin());
    if (index >= BEST_GAMES_KEPT) return -1;
    games->insert(at, game);
    if (games->size() > BEST_GAMES_KEPT) games->resize(BEST_GAMES_KEPT);
    return int(index);
}

std::string best_games_lines(const std::vector<BestGame>& games, int marked) {
    std::string lines;
    for (size_t i = 0; i < games.size(); ++i) {
        char date[32] = "";
        const time_t when = time_t(games[i].when);
        struct tm t;
        if (localtime_r(&when, &t)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &t);
        char line[96];
        std::snprintf(line, sizeof line, "%2zu. %3d  %s%s", i + 1, games[i].score, date,
                      int(i) == marked ? "  < this game" : "");
        lines += std::string(i ? "\n" : "") + line;
    }
    return lines;
}

bool best_games_enter(const std::string& folder, const BestGame& game, std::vector<BestGame>* table, int* index) {
    const std::string path = path_in(folder, BEST_GAMES_FILE);
    table->clear();
    *index = -1;
    bool written = false;
    for (int attempt = 0; attempt < ENTER_TRIES; ++attempt) {
        // The lock holds other games off while it is had; where it is not
        // (a folder that refuses it), reading back after the rename still
        // finds a game lost to a race, and enters it again.
        pc_file_lock(path.c_str());
        std::string text;
        bool found = false;
        std::vector<BestGame> games;
        if (!read_text(path, &text, &found)) {
            pc_file_unlock();
            return false;
        }
        if (found && !best_games_parse(text, &games)) set_aside(path);
        std::vector<BestGame> merged = games;
        const int at = holds(games, game) ? int(std::find(games.begin(), games.end(), game) - games.begin())
                                          : best_games_insert(&merged, game);
        written = at < 0 || holds(games, game) || write_text(path, best_games_text(merged));
        pc_file_unlock();
        if (!written) {
            *table = games;
            return false;
        }
        if (at < 0) {
            *table = games;
            return true;
        }
        std::vector<BestGame> now;
        if (read_text(path, &text, &found) && found && best_games_parse(text, &now) && holds(now, game)) {
            *table = now;
            *index = int(std::find(now.begin(), now.end(), game) - now.begin());
            return true;
        }
        // A better game may have pushed this one out meanwhile: then it is
        // rightly gone.
        if (!now.empty() && now.size() == BEST_GAMES_KEPT && now.back().score >= game.score) {
            *table = now;
            return true;
        }
    }
    return written;
}
