// The program's life seen from outside: the score box, the exit status,
// "hiscore.dat", and the frames of a run.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/e2e_fixture.h"

namespace {

// Space ends the opening early; play has begun well before 4 s.
const std::string PLAY_THEN_ESC = key_line(1000, "tap", "Space") + key_line(4000, "down", "Esc");
constexpr const char* PLAY_PICTURE_AT = "3900";

std::string hiscore(const GameRun& r) {
    std::string s;
    file_read(r.dir + "/hiscore.dat", &s);
    return s;
}

}  // namespace

TEST_F(GameE2eTest, EscAtStartPrintsTheBoxAndWritesOneByte) {
    GameRunSetup s;
    s.keys = key_line(50, "down", "Esc");
    GameRun r = run(s);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, score_box(0));
    EXPECT_EQ(hiscore(r), std::string(1, '\0'));
}

TEST_F(GameE2eTest, EscInTheOpeningEndsAtTheNextFrameKeepingTheBestScore) {
    GameRunSetup s;
    s.keys = key_line(1500, "down", "Esc");
    s.frames = true;
    s.args = {"--frame-at", "1480"};
    std::string dir = new_dir();
    ASSERT_TRUE(file_write(dir + "/hiscore.dat", "\x09"));
    GameRun r = run_in(dir, s);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, score_box(0));
    EXPECT_EQ(hiscore(r), "\x09");
    // Just before the end the opening was on screen: no numbers yet.
    std::vector<unsigned long long> shot = pictures(r);
    ASSERT_EQ(shot.size(), 1u);
    Picture p = picture(r, shot[0]);
    EXPECT_EQ(number_seen(art, p, CLOCK_RIGHT, CLOCK_ROW, 2), -1);
    EXPECT_EQ(number_seen(art, p, BEST_RIGHT, BEST_ROW, 5), -1);
}

TEST_F(GameE2eTest, EscInPlayEndsTheGame) {
    GameRunSetup s;
    s.keys = PLAY_THEN_ESC;
    s.frames = true;
    s.args = {"--frame-at", PLAY_PICTURE_AT};
    GameRun r = run(s);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, score_box(0));
    std::vector<unsigned long long> shot = pictures(r);
    ASSERT_EQ(shot.size(), 1u);
    Picture p = picture(r, shot[0]);
    EXPECT_EQ(number_seen(art, p, SCORE_RIGHT, SCORE_ROW, 5), 0);
    int clock = number_seen(art, p, CLOCK_RIGHT, CLOCK_ROW, 2);
    EXPECT_GE(clock, 57);
    EXPECT_LE(clock, 59);
}

// The file holds one byte: a stored 44 (the low byte of 300) is shown and
// written back as 44.
TEST_F(GameE2eTest, StoredBestScoreIsShownAndWrittenBack) {
    GameRunSetup s;
    s.keys = PLAY_THEN_ESC;
    s.frames = true;
    s.args = {"--frame-at", PLAY_PICTURE_AT};
    std::string dir = new_dir();
    ASSERT_TRUE(file_write(dir + "/hiscore.dat", std::string(1, char(300 & 0xFF))));
    GameRun r = run_in(dir, s);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, score_box(0));
    EXPECT_EQ(hiscore(r), std::string(1, char(44)));
    std::vector<unsigned long long> shot = pictures(r);
    ASSERT_EQ(shot.size(), 1u);
    Picture p = picture(r, shot[0]);
    EXPECT_EQ(number_seen(art, p, BEST_RIGHT, BEST_ROW, 5), 44);
}

// Whatever state "hiscore.dat" is in, the game plays the same and ends the
// same; only the file itself differs afterwards.
struct HiscoreCase {
    const char* name;
    bool present;
    std::string content;
    bool read_only;
    bool dir_writable;
    bool present_after;
    std::string after;
};

void PrintTo(const HiscoreCase& c, std::ostream* os) { *os << c.name; }

class HiscoreFileTest : public GameE2eTest, public ::testing::WithParamInterface<HiscoreCase> {};

TEST_P(HiscoreFileTest, ChangesNothingElse) {
    const HiscoreCase& c = GetParam();
    GameRunSetup s;
    s.keys = PLAY_THEN_ESC;
    s.frames = true;
    s.args = {"--frame-every", "50"};
    GameRun reference = run(s);
    ASSERT_EQ(reference.exit_status, 0);

    std::string dir = new_dir();
    if (c.present) {
        ASSERT_TRUE(file_write(dir + "/hiscore.dat", c.content));
    }
    if (c.read_only) {
        ASSERT_EQ(chmod((dir + "/hiscore.dat").c_str(), 0444), 0);
    }
    // Permissions hold for nobody only: root may write anything.
    s.unprivileged = c.read_only || !c.dir_writable;
    s.dir_writable = c.dir_writable;
    GameRun r = run_in(dir, s);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, reference.out);
    std::vector<unsigned long long> ref_shots = pictures(reference);
    EXPECT_EQ(pictures(r), ref_shots);
    for (unsigned long long n : ref_shots) {
        std::string a, b;
        file_read(frame_path(reference.dir + "/frames", n), &a);
        file_read(frame_path(r.dir + "/frames", n), &b);
        EXPECT_TRUE(a == b) << "picture " << n;
    }
    std::string after;
    EXPECT_EQ(file_read(dir + "/hiscore.dat", &after), c.present_after);
    if (c.present_after) {
        EXPECT_EQ(after, c.after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, HiscoreFileTest,
    ::testing::Values(HiscoreCase{"missing", false, "", false, true, true, std::string(1, '\0')},
                      HiscoreCase{"empty", true, "", false, true, true, std::string(1, '\0')},
                      HiscoreCase{"read_only", true, "\x2c", true, true, true, "\x2c"},
                      HiscoreCase{"unwritable", false, "", false, false, false, ""}),
    [](const ::testing::TestParamInfo<HiscoreCase>& i) { return std::string(i.param.name); });

TEST_F(GameE2eTest, SameSeedAndKeysGiveTheSameFrames) {
    GameRunSetup s;
    s.keys = key_line(1000, "tap", "Space") + key_line(3300, "down", "KP5") +
             key_line(3600, "up", "KP5") + key_line(6000, "down", "Esc");
    s.frames = true;
    s.args = {"--frame-every", "3", "--epoch", "1234567"};
    GameRun a = run(s);
    GameRun b = run(s);
    s.args = {"--frame-every", "3", "--epoch", "7654321"};
    GameRun other = run(s);
    std::vector<unsigned long long> shots = pictures(a);
    ASSERT_GT(shots.size(), 100u);
    ASSERT_EQ(pictures(b), shots);
    size_t differing = 0;
    for (unsigned long long n : shots) {
        std::string pa, pb, po;
        file_read(frame_path(a.dir + "/frames", n), &pa);
        file_read(frame_path(b.dir + "/frames", n), &pb);
        file_read(frame_path(other.dir + "/frames", n), &po);
        EXPECT_TRUE(pa == pb) << "picture " << n;
        differing += pa != po;
    }
    // Another seed gives other targets: the frames do depend on it.
    EXPECT_GT(differing, 0u);
}

// A pipe, a link to another file or a dangling link in the best-score
// file's place: the game neither waits on it nor writes through it, plays
// and ends as ever, and leaves it as it was.
TEST_F(GameE2eTest, ABestScoreFileThatIsNoRegularFileIsLeftAlone) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        int (*make)(const std::string& dir);
        fs::file_type type;
    } cases[] = {
        {"pipe", [](const std::string& d) { return mkfifo((d + "/hiscore.dat").c_str(), 0666); }, fs::file_type::fifo},
        {"link to another file", [](const std::string& d) { return symlink("other", (d + "/hiscore.dat").c_str()); },
         fs::file_type::symlink},
        {"dangling link", [](const std::string& d) { return symlink("made", (d + "/hiscore.dat").c_str()); },
         fs::file_type::symlink},
    };
    alarm(120);  // a game waiting on the pipe would hang the test: end it instead
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = new_dir();
        ASSERT_TRUE(file_write(dir + "/other", "x"));
        ASSERT_EQ(c.make(dir), 0);
        GameRunSetup s;
        s.keys = PLAY_THEN_ESC;
        GameRun r = run_in(dir, s);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.out, score_box(0));
        EXPECT_EQ(fs::symlink_status(dir + "/hiscore.dat").type(), c.type);
        std::string other;
        EXPECT_TRUE(file_read(dir + "/other", &other));
        EXPECT_EQ(other, "x");
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/made")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/hiscore.new")));
    }
    alarm(0);
}
