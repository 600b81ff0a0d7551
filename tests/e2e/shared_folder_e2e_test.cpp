// Whole games that share a folder, and a key script that never ends.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/e2e/e2e_fixture.h"

namespace {

constexpr int GAMES = 4;
constexpr int ROUNDS = 50;

// The score a game's box shows; -1 when it shows none.
int boxed_score(const std::string& out) {
    for (int s = 0; s < 1000; ++s) {
        if (out == score_box(s)) return s;
    }
    return -1;
}

}  // namespace

// Four games started together on one folder, each holding keypad 5 for a
// different stretch of the same 20 seconds, end together and save at about
// the same moment, in no set order: the file always ends with the highest
// of their scores.
TEST_F(GameE2eTest, GamesSharingAFolderKeepTheHighestScore) {
    std::string dir = new_dir();
    std::string command = "cd '";
    command += dir;
    command += "' && for i in";
    const int held_until_ms[GAMES] = {6000, 10000, 14000, 20000};
    for (int i = 0; i < GAMES; ++i) {
        std::string keys = key_line(1000, "tap", "Space") + key_line(1500, "down", "KP5") +
                           key_line(held_until_ms[i], "up", "KP5") + key_line(20000, "down", "Esc");
        ASSERT_TRUE(file_write(dir + "/keys" + std::to_string(i) + ".txt", keys));
        command += ' ';
        command += std::to_string(i);
    }
    command += "; do '";
    command += BUMTOR_EXE;
    command += "' --headless --folder . --epoch 1798108800 --max-seconds 100 --keys keys$i.txt"
               " >out$i.txt 2>err$i.txt & done; wait";
    int kept = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(dir + "/hiscore.dat");
        ASSERT_EQ(std::system(command.c_str()), 0);
        int scores[GAMES];
        for (int i = 0; i < GAMES; ++i) {
            std::string out;
            ASSERT_TRUE(file_read(dir + "/out" + std::to_string(i) + ".txt", &out));
            scores[i] = boxed_score(out);
            ASSERT_GE(scores[i], 0) << out;
        }
        int highest = *std::max_element(scores, scores + GAMES);
        ASSERT_EQ(std::count(scores, scores + GAMES, highest), 1) << "the games should score differently";
        std::string saved;
        ASSERT_TRUE(file_read(dir + "/hiscore.dat", &saved));
        EXPECT_EQ(saved, std::string(1, char(highest)));
        kept += saved == std::string(1, char(highest));
    }
    EXPECT_EQ(kept, ROUNDS);
}

// A key script from a pipe that brings nothing but comments, for ever, is
// refused at the line limit with the line, and the program starts nothing.
TEST_F(GameE2eTest, AnEndlessCommentStreamIsRefused) {
    std::string dir = new_dir();
    // timeout ends a program that never stops reading (status 124).
    std::string command = "cd '";
    command += dir;
    command += "' && yes '#' | timeout 60 '";
    command += BUMTOR_EXE;
    command += "' --headless --folder . --keys /dev/stdin --max-seconds 5 >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string out, err;
    file_read(dir + "/out.txt", &out);
    file_read(dir + "/err.txt", &err);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("/dev/stdin:1048577: more than 1048576 lines"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/hiscore.dat"));
}
