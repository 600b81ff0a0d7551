// The table of best games: its file read strictly, a game put in its place
// and the table cut to ten, the lines of the end screen, and the table in a
// folder kept whole through damaged files and games ending at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/program/best_games.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string header() { return std::string(BEST_GAMES_HEADER) + "\n"; }

TEST(BestGamesFile, OnlyAWholeTableIsRead) {
    struct Case {
        std::string text;
        bool ok;
        size_t games;
    };
    const Case cases[] = {
        {header(), true, 0},
        {header() + "30 1767557703 0000abcd\n12 1767550000 00000001\n", true, 2},
        {header() + "30 1767557703 0000abcd\n30 1767557704 0000abce\n", true, 2},  // a tie, earlier first
        {header() + "12 1767550000 00000001\n30 1767557703 0000abcd\n", false, 0},  // out of order
        {header() + "256 1767557703 0000abcd\n", false, 0},                           // no such score
        {header() + "-1 1767557703 0000abcd\n", false, 0},
        {header() + "30 1767557703\n", false, 0},                // no id
        {header() + "30 1767557703 0000abcd x\n", false, 0},     // more on the line
        {header() + "30 1767557703 0000abcd", true, 1},          // a last line end missing is still a line
        {"bumtor best games 2\n", false, 0},                     // a table of another kind
        {"", false, 0},
        {std::string("\0\0\0\0", 4), false, 0},
    };
    for (const Case& c : cases) {
        std::vector<BestGame> games{{1, 1, 1}};
        EXPECT_EQ(best_games_parse(c.text, &games), c.ok) << c.text;
        EXPECT_EQ(games.size(), c.games) << c.text;
    }
    std::string eleven = header();
    for (int i = 0; i < 11; ++i) eleven += "5 100 0000000" + std::to_string(i % 10) + "\n";
    std::vector<BestGame> games;
    EXPECT_FALSE(best_games_parse(eleven, &games));
}

TEST(BestGamesFile, TheTextReadsBackAsWritten) {
    const std::vector<BestGame> games = {{255, 2000000000, 0xffffffffu}, {7, 0, 0}, {7, -5, 12}};
    std::vector<BestGame> back;
    ASSERT_TRUE(best_games_parse(best_games_text(games), &back));
    EXPECT_EQ(back, games);
}

// Better scores first, a tie after the games already there, ten kept.
TEST(BestGamesTable, AGameGoesInItsPlace) {
    std::vector<BestGame> games;
    for (int s = 100; s > 0; s -= 10) {
        const int at = best_games_insert(&games, {s, s, 0});
        ASSERT_EQ(at, int(games.size()) - 1);
    }
    ASSERT_EQ(games.size(), BEST_GAMES_KEPT);
    EXPECT_EQ(best_games_insert(&games, {55, 1, 1}), 5);
    EXPECT_EQ(games[5].score, 55);
    EXPECT_EQ(games.back().score, 20) << "the eleventh is cut";
    EXPECT_EQ(best_games_insert(&games, {90, 2, 2}), 2) << "after the 90 already there";
    EXPECT_EQ(best_games_insert(&games, {30, 3, 3}), -1) << "a tie with the last does not push it out";
    EXPECT_EQ(best_games_insert(&games, {200, 4, 4}), 0);
    EXPECT_EQ(games.size(), BEST_GAMES_KEPT);
}

TEST(BestGamesTable, TheLinesGiveEachPlaceWithThisGameMarked) {
    setenv("TZ", "UTC", 1);
    tzset();
    const std::vector<BestGame> games = {{30, 1767557703, 1}, {12, 946684800, 2}};
    EXPECT_EQ(best_games_lines(games, 1), " 1.  30  2026-01-04 20:15\n 2.  12  2000-01-01 00:00  < this game");
    EXPECT_EQ(best_games_lines(games, -1), " 1.  30  2026-01-04 20:15\n 2.  12  2000-01-01 00:00");
    EXPECT_EQ(best_games_lines({}, -1), "");
}

class BestGamesFolderTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        char tmpl[] = "/tmp/best-games-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file() const { return dir + "/" + BEST_GAMES_FILE; }
    void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    std::string read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir;
};

TEST_F(BestGamesFolderTest, TheFirstGameStartsTheTableAndLaterOnesJoinIt) {
    std::vector<BestGame> table;
    int index = -2;
    ASSERT_TRUE(best_games_enter(dir, {12, 100, 1}, &table, &index));
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(best_games_enter(dir, {30, 200, 2}, &table, &index));
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(best_games_enter(dir, {5, 300, 3}, &table, &index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(read(file()), header() + "30 200 00000002\n12 100 00000001\n5 300 00000003\n");
    EXPECT_FALSE(fs::exists(dir + "/hiscore.dat")) << "the game's own file is not the table's";
}

// A damaged table is kept aside for the player and a new one started; a
// table read strictly never takes the damage in.
TEST_F(BestGamesFolderTest, ADamagedTableIsSetAsideAndStartedAfresh) {
    const std::string damaged = header() + "40 100 0000000z\n";
    write(damaged);
    std::vector<BestGame> table;
    int index = -1;
    ASSERT_TRUE(best_games_enter(dir, {9, 100, 1}, &table, &index));
    EXPECT_EQ(table, (std::vector<BestGame>{{9, 100, 1}}));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(read(file() + ".damaged"), damaged);
}

// Where no table can be written, none is claimed, and one already there is
// left as it was; a table that is a symlink is not followed.
TEST_F(BestGamesFolderTest, ATableThatCannotBeWrittenIsLeftAsItWas) {
    std::vector<BestGame> table;
    int index = 0;
    ASSERT_TRUE(best_games_enter(dir, {20, 100, 1}, &table, &index));
    const std::string before = read(file());
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
        EXPECT_FALSE(best_games_enter(dir, {50, 200, 2}, &table, &index));
        EXPECT_EQ(index, -1);
        EXPECT_EQ(read(file()), before);
        chmod(dir.c_str(), 0755);
    }
    const std::string elsewhere = dir + "/elsewhere.txt";
    std::ofstream(elsewhere) << header();
    fs::remove(file());
    fs::create_symlink(elsewhere, file());
    EXPECT_FALSE(best_games_enter(dir, {50, 200, 2}, &table, &index));
    EXPECT_EQ(read(elsewhere), header());
}

// Four games ending at once, round after round, on one folder: every game
// that belongs among the ten best is there at the end.
TEST_F(BestGamesFolderTest, GamesEndingAtOnceAreAllKept) {
    constexpr int ROUNDS = 25, GAMES = 4;
    std::vector<BestGame> all;
    for (int round = 0; round < ROUNDS; ++round) {
        pid_t kids[GAMES];
        for (int g = 0; g < GAMES; ++g) {
            const BestGame game{(round * 7 + g * 13) % 200, 1000 + round, uint32_t(round * GAMES + g)};
            all.push_back(game);
            kids[g] = fork();
            ASSERT_GE(kids[g], 0);
            if (kids[g] == 0) {
                std::vector<BestGame> table;
                int index;
                _exit(best_games_enter(dir, game, &table, &index) ? 0 : 1);
            }
        }
        for (pid_t k : kids) {
            int status = 0;
            ASSERT_EQ(waitpid(k, &status, 0), k);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
        }
    }
    std::vector<BestGame> table;
    ASSERT_TRUE(best_games_parse(read(file()), &table));
    ASSERT_EQ(table.size(), BEST_GAMES_KEPT);
    std::multiset<int> best, kept;
    std::vector<int> scores;
    for (const BestGame& g : all) scores.push_back(g.score);
    std::sort(scores.rbegin(), scores.rend());
    for (size_t i = 0; i < BEST_GAMES_KEPT; ++i) best.insert(scores[i]);
    for (const BestGame& g : table) kept.insert(g.score);
    EXPECT_EQ(kept, best);
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path() << " left behind";
}

}  // namespace
