// The best-score file, the clock at its end, and the opening when Space is
// already held.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "display/screen.h"
#include "game/best_score_file.h"
#include "game/game.h"
#include "game/holes.h"
#include "game/numbers.h"
#include "game/state.h"
#include "palette/palette.h"
#include "platform/standin/machine.h"
#include "system/keyboard.h"
#include "tests/game/game_test_support.h"

namespace {

std::string read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const char* path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

class BestScoreFileTest : public GameTest {};

struct StoredCase {
    const char* name;
    bool present;
    std::string bytes;
    int16_t loaded;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredBestTest : public GameTest, public ::testing::WithParamInterface<StoredCase> {};

}  // namespace

TEST_P(StoredBestTest, LoadsTheLowByte) {
    const StoredCase& c = GetParam();
    if (c.present) write_all("hiscore.dat", c.bytes);
    best_score_load();
    EXPECT_EQ(best_score, c.loaded);
}

INSTANTIATE_TEST_SUITE_P(Files, StoredBestTest,
                         ::testing::Values(StoredCase{"missing", false, "", 0},
                                           StoredCase{"empty", true, "", 0},
                                           StoredCase{"byte_44", true, "\x2c", 44},
                                           StoredCase{"byte_255", true, "\xff", 255},
                                           StoredCase{"byte_10", true, "\n", 10},
                                           StoredCase{"only_the_first_byte", true, "\x07\x09", 7}),
                         [](const ::testing::TestParamInfo<StoredCase>& i) {
                             return std::string(i.param.name);
                         });

// A best score the byte cannot hold is kept as the most it can: 255, not
// its low byte (300 would come back as 44).
TEST_F(BestScoreFileTest, ScoresAboveTwoHundredFiftyFiveAreSavedAs255) {
    for (int16_t best : {int16_t(255), int16_t(256), int16_t(300), int16_t(1000)}) {
        best_score = best;
        best_score_save();
        EXPECT_EQ(read_all("hiscore.dat"), std::string(1, char(255))) << best;
        best_score = 0;
        best_score_load();
        EXPECT_EQ(best_score, 255) << best;
    }
}

TEST_F(BestScoreFileTest, SavingReplacesTheFileWithOneByte) {
    write_all("hiscore.dat", "older and longer");
    best_score = 120;
    best_score_save();
    EXPECT_EQ(read_all("hiscore.dat"), "x");
}

namespace {

// The names in the current folder, sorted.
std::vector<std::string> names_here() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST_F(BestScoreFileTest, AFileThatCannotBeCreatedIsLeftAlone) {
    std::filesystem::create_directory("hiscore.dat");
    best_score = 9;
    best_score_save();
    best_score_load();
    EXPECT_TRUE(std::filesystem::is_directory("hiscore.dat"));
    EXPECT_EQ(best_score, 9);
}

// Only a regular file is the best-score file: a pipe, a link or a device in
// its place is a file that cannot be opened, never waited on, never written
// through, and is still there afterwards.
TEST_F(BestScoreFileTest, NothingButARegularFileIsReadOrWritten) {
    write_all("other", "x");
    alarm(20);  // a wait on the pipe would hang the test: end it instead
    struct Case {
        const char* name;
        int (*make)();
    } cases[] = {
        {"pipe", [] { return mkfifo("hiscore.dat", 0666); }},
        {"link to another file", [] { return symlink("other", "hiscore.dat"); }},
        {"dangling link", [] { return symlink("nowhere", "hiscore.dat"); }},
        {"device", [] { return symlink("/dev/zero", "hiscore.dat"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("hiscore.dat");
        ASSERT_EQ(c.make(), 0);
        auto type = std::filesystem::symlink_status("hiscore.dat").type();
        best_score = 0;
        best_score_load();
        EXPECT_EQ(best_score, 0);
        best_score = 66;
        best_score_save();
        EXPECT_EQ(std::filesystem::symlink_status("hiscore.dat").type(), type);
        EXPECT_FALSE(std::filesystem::exists("nowhere"));
        EXPECT_EQ(names_here(), Names({"hiscore.dat", "other"}));
    }
    alarm(0);
    EXPECT_EQ(read_all("other"), "x");
}

// A save that cannot be finished (here the disk takes no byte) keeps the
// old file whole and leaves no other file behind.
TEST_F(BestScoreFileTest, AFailedSaveKeepsTheOldFile) {
    write_all("hiscore.dat", "\x21");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit none = {0, old.rlim_max};
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    best_score = 70;
    best_score_save();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(read_all("hiscore.dat"), "\x21");
    EXPECT_EQ(names_here(), Names({"hiscore.dat"}));
    // A stale file of the save's own, even a link, is not written through.
    write_all("other", "x");
    ASSERT_EQ(symlink("other", "hiscore.new"), 0);
    best_score_save();
    EXPECT_EQ(read_all("hiscore.dat"), "F");
    EXPECT_EQ(read_all("other"), "x");
}

// The clock reads whole calendar seconds; one that steps past 0 between two
// frames shows 0 and ends the game like one that reaches it.
TEST_F(GameTest, ClockNeverGoesBelowZero) {
    const struct {
        int32_t elapsed;
        int16_t left;
    } cases[] = {{0, 60}, {1, 59}, {51, 9}, {59, 1}, {60, 0}, {61, 0}, {3600, 0},
                 {-1, 61}, {-32707, 32767}, {-40000, 32767}};
    for (const auto& c : cases) {
        start_time = pc_time() - c.elapsed;
        EXPECT_EQ(clock_seconds_left(), c.left) << c.elapsed << " s elapsed";
    }
    // A start time at either end of the range, far from the clock.
    start_time = INT32_MIN;
    EXPECT_EQ(clock_seconds_left(), 0);
    start_time = INT32_MAX;
    EXPECT_EQ(clock_seconds_left(), 32767);
}

namespace {

void console_to_stderr(const char* text) { std::fputs(text, stderr); }

[[noreturn]] void clock_after(int32_t elapsed) {
    static PcHostHooks hooks{};
    hooks.console_write = console_to_stderr;
    pc_set_host(&hooks);
    kbd_install();
    score = 3;
    best_score = 5;
    start_time = pc_time() - elapsed;
    screen.draw_rows = screen.page_rows[0];
    draw_clock();
    std::fputs("draw_clock returned", stderr);
    std::exit(7);
}

}  // namespace

TEST_F(GameTest, ClockAtOrPastZeroEndsTheGameWithTheBox) {
    for (int32_t elapsed : {60, 75}) {
        EXPECT_EXIT(clock_after(elapsed), ::testing::ExitedWithCode(0),
                    "\n________\n\\|      \\|\n\\|   3  \\|\n\\|______\\|$")
            << elapsed;
    }
    EXPECT_EQ(read_all("hiscore.dat"), std::string(1, char(5)));
}

namespace {

int pictures_shown;
uint16_t last_start;

void count_picture(const PcFrame*) {
    PcVgaState vga;
    pc_vga_state(&vga);
    if (vga.shown_start != last_start) ++pictures_shown;
    last_start = vga.shown_start;
}

}  // namespace

// With Space held before the opening begins, no bouncing frame runs; the
// colours still come up, in the first gesture's frame, and the figure goes
// off from where it stood: 7 gestures, 30 frames moving off from row 100 to
// 160, and 14 frames falling from 160 to 186.
TEST_F(GameTest, OpeningWithSpaceAlreadyHeldStillFadesIn) {
    for (int i = 0; i < 768; ++i) pal_current.rgb[i] = uint8_t(i % 64);
    key_held[SCAN_SPACE] = 1;
    pictures_shown = 0;
    last_start = 0;
    static PcHostHooks hooks{};
    hooks.present = count_picture;
    pc_set_host(&hooks);
    game_opening();
    pc_wait_us(PC_FRAME_NS / 1000);  // the last frame's picture
    pc_set_host(nullptr);
    PcVgaState vga;
    pc_vga_state(&vga);
    for (int i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) ASSERT_EQ(vga.dac[i][k], pal_current.rgb[3 * i + k]) << i;
    }
    EXPECT_EQ(pictures_shown, 7 + 30 + 14);
}
