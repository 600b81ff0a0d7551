// The end screen's note of a game: the score from the box the game printed
// and the best from its file, with a word for a new best.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "game/program/end_note.h"
#include "tests/support/machine_fixture.h"

namespace {

TEST(EndNote, TheScoreIsReadFromTheLastScoreBox) {
    struct Case {
        const char* console;
        int score;
    };
    const Case cases[] = {
        {"\n________\n|      |\n|   0  |\n|______|", 0},
        {"\n________\n|      |\n|  12  |\n|______|", 12},
        {"\n________\n|      |\n| 255  |\n|______|", 255},
        {"\n________\n|      |\n| 1024  |\n|______|", 1024},
        {"\n________\n|      |\n|   3  |\n|______|\n________\n|      |\n|  45  |\n|______|", 45},
        {"", -1},
        {"Divide error\n", -1},
        {"\n|      |\n| abc  |\n", -1},
        {"\n________\n|      |\n|  12", -1},  // cut short
    };
    for (const Case& c : cases) EXPECT_EQ(game_box_score(c.console), c.score) << c.console;
}

TEST(EndNote, TheLinesNameTheScoreTheBestAndANewBest) {
    struct Case {
        int score, before, after;
        const char* lines;
    };
    const Case cases[] = {
        {12, 30, 30, "Your score: 12\nBest: 30"},
        {42, 30, 42, "Your score: 42\nA new best score!"},
        {5, -1, 5, "Your score: 5\nA new best score!"},   // the first game kept
        {0, -1, 0, "Your score: 0\nBest: 0"},             // nothing to be proud of
        {42, 30, 30, "Your score: 42\nBest: 30"},         // the best could not be saved
        {7, -1, -1, "Your score: 7"},                     // no file at all
        {-1, 30, 30, ""},                                 // no box: no note
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game_end_lines(c.score, c.before, c.after), c.lines) << c.score << " " << c.before << " " << c.after;
    }
}

// The note as a run makes it: the best read at power-on and again at the
// end, then the table of best games (dated by the machine's calendar) with
// the game just played marked.
class EndNoteRun : public MachineTest {};

TEST_F(EndNoteRun, TheNoteComparesTheFileAtTheEndWithItAtTheStart) {
    setenv("TZ", "UTC", 1);
    tzset();
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("end-note-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto write_best = [&](int byte) {
        std::FILE* f = std::fopen((folder / "hiscore.dat").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputc(byte, f);
        std::fclose(f);
    };
    const std::string box = "\n________\n|      |\n|  40  |\n|______|";
    write_best(30);
    game_end_note.at_start(folder.string());
    write_best(40);
    EXPECT_EQ(game_end_note.at_end(folder.string(), box),
              "Your score: 40\nA new best score!\n\nBest games\n 1.  40  2000-01-01 00:00  < this game");
    game_end_note.at_start(folder.string());
    EXPECT_EQ(game_end_note.at_end(folder.string(), "\n________\n|      |\n|   9  |\n|______|"),
              "Your score: 9\nBest: 40\n\nBest games\n 1.  40  2000-01-01 00:00\n 2.   9  2000-01-01 00:00  < this game");
    EXPECT_EQ(game_end_note.at_end(folder.string(), "Divide error\n"), "") << "no box, no game to enter";
    std::filesystem::remove_all(folder);
}

}  // namespace
