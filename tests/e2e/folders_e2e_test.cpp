// Where the game keeps its files: its own folder per user, wherever it is
// started from, with its data read from there or from beside the program;
// and the one line it gives when the data cannot be found.
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/e2e_fixture.h"

namespace {

namespace fs = std::filesystem;

// Plays a moment and ends with Esc in the game.
const std::string PLAY_THEN_ESC = key_line(1000, "tap", "Space") + key_line(4000, "down", "Esc");

std::string hiscore_in(const std::string& folder) {
    std::string s;
    file_read(folder + "/hiscore.dat", &s);
    return s;
}

}  // namespace

// With no folder given, the best score goes to $XDG_DATA_HOME/bumtor/ and
// the pictures come from the build tree's game-data/ beside the program,
// whatever the current directory holds: a start from another folder (or
// after a clean rebuild, which never touches that folder) finds it again.
TEST_F(GameE2eTest, TheBestScoreLivesInThePerUserFolderWhereverTheGameStarts) {
    std::string home = new_dir();
    std::string xdg = "XDG_DATA_HOME=" + home + "/data";
    std::string user = home + "/data/bumtor";
    for (int start = 0; start < 2; ++start) {
        std::string elsewhere = new_dir();
        for (const char* name : {"bumtor.spr", "buback.pcx"}) fs::remove(elsewhere + "/" + name);
        if (start == 1) {
            ASSERT_TRUE(file_write(user + "/hiscore.dat", std::string(1, char(77))));
        }
        GameRunSetup s;
        s.keys = PLAY_THEN_ESC;
        s.frames = true;
        s.own_folder = false;
        s.env = {xdg};
        s.args = {"--frame-at", "3500"};
        GameRun r = run_in(elsewhere, s);
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.out, score_box(0));
        EXPECT_FALSE(fs::exists(elsewhere + "/hiscore.dat"));
        EXPECT_EQ(hiscore_in(user), std::string(1, char(start == 0 ? 0 : 77)));
        std::vector<unsigned long long> shot = pictures(r);
        ASSERT_EQ(shot.size(), 1u);
        Picture p = picture(r, shot[0]);
        // The background drew (its pictures were found), with the best score.
        EXPECT_FALSE(picture_black(p));
        EXPECT_EQ(number_seen(art, p, BEST_RIGHT, BEST_ROW, 5), start == 0 ? 0 : 77);
    }
}

// A copy of the program with nothing beside it reads its data from the
// per-user folder; with the data there either, it says in one line which
// files are missing and where it looked, and starts nothing.
TEST_F(GameE2eTest, MissingDataFilesAreNamedWithWhereTheGameLooked) {
    std::string dir = new_dir();
    fs::create_directory(dir + "/bin");
    fs::copy_file(BUMTOR_EXE, dir + "/bin/bumtor");
    std::string user = dir + "/data/bumtor";
    fs::create_directories(user);
    for (const char* name : {"bumtor.spr", "buback.pcx"}) fs::rename(dir + "/" + name, user + "/" + name);
    std::string run = "cd '" + dir + "' && XDG_DATA_HOME='" + dir + "/data' ./bin/bumtor --headless";
    std::string keys = "cd '" + dir + "' && printf '1000 tap Space\\n3000 down Esc\\n' >keys.txt";
    ASSERT_EQ(std::system(keys.c_str()), 0);
    EXPECT_EQ(std::system((run + " --keys keys.txt >out.txt 2>err.txt").c_str()), 0);
    std::string out, err;
    file_read(dir + "/out.txt", &out);
    EXPECT_EQ(out, score_box(0));
    fs::remove(user + "/buback.pcx");
    fs::remove(user + "/bumtor.spr");
    int status = std::system((run + " >out.txt 2>err.txt").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
    file_read(dir + "/out.txt", &out);
    file_read(dir + "/err.txt", &err);
    EXPECT_EQ(out, "");
    std::string want = "bumtor: the data files bumtor.spr and buback.pcx are missing: looked in " + user +
                       ", " + dir + "/bin/game-data and " + dir + "/share/bumtor\n";
    EXPECT_EQ(err, want);
}

// On a terminal the box ends with a line end, so that the shell's prompt
// does not run on from its last line (to a pipe or a file the output stays
// exactly as the game wrote it, which the other runs check).
TEST_F(GameE2eTest, OnATerminalTheBoxEndsWithALineEnd) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs script";
    std::string dir = new_dir();
    ASSERT_TRUE(file_write(dir + "/keys.txt", "1000 down Esc\n"));
    std::string command = "cd '" + dir + "' && script -qec \"'" + std::string(BUMTOR_EXE) +
                          "' --headless --folder . --keys keys.txt\" /dev/null >tty.txt 2>&1 </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string tty;
    ASSERT_TRUE(file_read(dir + "/tty.txt", &tty));
    const std::string last = "|______|\r\n";
    ASSERT_GE(tty.size(), last.size()) << tty;
    EXPECT_EQ(tty.substr(tty.size() - last.size()), last) << tty;
}
