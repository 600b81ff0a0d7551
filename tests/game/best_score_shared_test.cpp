// The best-score file under stress: games saving into one folder at once,
// killed while they save, and a disk with no room for a new file.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game/best_score_file.h"
#include "game/state.h"
#include "tests/game/game_test_support.h"

namespace {

constexpr int SAVERS = 4;

std::string read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const char* path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// Saver i of SAVERS saves the bests i + 1, i + 1 + SAVERS, ... up to 255, as
// a run of games that each beat the last would, the savers' bests taking
// turns to be the highest.
pid_t start_saver(int i) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (int best = i + 1; best <= 255; best += SAVERS) {
        best_score = int16_t(best);
        best_score_save();
    }
    _exit(0);
}

struct Seen {
    long reads = 0, empty = 0, missing = 0;
};

// Reads the file as a game starting then would, until every saver is done.
Seen poll_until_done(std::vector<pid_t> savers, bool existed) {
    Seen seen;
    while (!savers.empty()) {
        int fd = open("hiscore.dat", O_RDONLY);
        if (fd >= 0) {
            char c;
            existed = true;
            ++seen.reads;
            if (read(fd, &c, 1) == 0) ++seen.empty;
            close(fd);
        } else if (existed) {
            ++seen.missing;
        }
        for (size_t k = 0; k < savers.size();) {
            if (waitpid(savers[k], nullptr, WNOHANG) == savers[k]) {
                savers.erase(savers.begin() + long(k));
            } else {
                ++k;
            }
        }
    }
    return seen;
}

// The names in the current folder, sorted.
std::vector<std::string> names_here() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SharedBestTest : public GameTest {};

}  // namespace

// Whatever order the saves land in, the file ends with the highest best,
// and a reader never finds it empty or gone once it was there.
TEST_F(SharedBestTest, SavesAtOnceEndWithTheHighestAndNeverEmpty) {
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over a stored best" : "into an empty folder");
        std::filesystem::remove("hiscore.dat");
        if (existed) write_all("hiscore.dat", "\x01");
        std::vector<pid_t> savers;
        for (int i = 0; i < SAVERS; ++i) savers.push_back(start_saver(i));
        Seen seen = poll_until_done(savers, existed);
        EXPECT_EQ(read_all("hiscore.dat"), std::string(1, char(255)));
        EXPECT_GT(seen.reads, 0);
        EXPECT_EQ(seen.empty, 0) << "of " << seen.reads << " reads";
        EXPECT_EQ(seen.missing, 0) << "of " << seen.reads << " reads";
    }
}

// Savers killed at a random moment leave the file as it was or as one of
// them saved it: one byte, never empty, never gone.
TEST_F(SharedBestTest, SaversKilledMidwayLeaveAWholeFile) {
    std::mt19937 random(20);
    write_all("hiscore.dat", "\x01");
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<pid_t> savers;
        for (int i = 0; i < SAVERS; ++i) savers.push_back(start_saver(i));
        usleep(useconds_t(std::uniform_int_distribution<int>(500, 20000)(random)));
        for (pid_t pid : savers) kill(pid, SIGKILL);
        for (pid_t pid : savers) waitpid(pid, nullptr, 0);
        std::string now = read_all("hiscore.dat");
        ASSERT_TRUE(std::filesystem::exists("hiscore.dat"));
        ASSERT_EQ(now.size(), 1u);
        // The next round starts below every saver's first best again.
        std::filesystem::remove("hiscore.dat");
        write_all("hiscore.dat", "\x01");
    }
}

namespace {

struct NoRoomCase {
    const char* name;
    bool needs_root;          // a tmpfs of its own
    const char* mount_options;
    void (*fill)();           // takes the room left, after "hiscore.dat" is written
};

void fill_blocks() {
    int fd = open("filler", O_WRONLY | O_CREAT, 0666);
    static const char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    while (write(fd, block, 1) > 0) {
    }
    close(fd);
}

void fill_inodes() {
    for (int i = 0; i < 1000; ++i) {
        int fd = open(std::to_string(i).append(".f").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST) break;
        if (fd >= 0) close(fd);
    }
}

void PrintTo(const NoRoomCase& c, std::ostream* os) { *os << c.name; }

class NoRoomTest : public GameTest, public ::testing::WithParamInterface<NoRoomCase> {
protected:
    void TearDown() override {
        std::filesystem::current_path(dir_);
        if (mounted_) umount2("disk", MNT_DETACH);
        chmod("disk", 0777);
        GameTest::TearDown();
    }
    bool mounted_ = false;
};

}  // namespace

// Where no new file can be made or filled, a writable best-score file is
// changed in place, one byte over its first, and nothing else is left in
// the folder; where there is no such file, nothing is made.
TEST_P(NoRoomTest, ANewBestIsSavedInPlace) {
    const NoRoomCase& c = GetParam();
    ASSERT_EQ(mkdir("disk", 0777), 0);
    if (c.needs_root) {
        if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs the superuser";
        if (mount("tmpfs", "disk", "tmpfs", 0, c.mount_options) != 0)
            GTEST_SKIP() << "no tmpfs could be mounted here (" << std::strerror(errno) << ")";
        mounted_ = true;
    } else if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser makes files in a read-only folder";
    }
    std::filesystem::current_path("disk");
    write_all("hiscore.dat", "\x07 and the rest");
    if (c.fill) c.fill();
    if (!c.needs_root) chmod(".", 0555);
    std::vector<std::string> names = names_here();

    best_score = 30;
    best_score_save();
    EXPECT_EQ(read_all("hiscore.dat"), std::string(1, char(30)));
    EXPECT_EQ(names_here(), names) << "a file was left behind";
    best_score = 0;
    best_score_load();
    EXPECT_EQ(best_score, 30);

    if (!c.needs_root) chmod(".", 0777);
    std::filesystem::remove("hiscore.dat");
    if (c.fill) c.fill();  // the room the old file had
    if (!c.needs_root) chmod(".", 0555);
    names = names_here();
    best_score_save();
    EXPECT_EQ(names_here(), names) << "a file was made";
}

INSTANTIATE_TEST_SUITE_P(Disks, NoRoomTest,
                         ::testing::Values(NoRoomCase{"full_disk_with_inodes_left", true, "size=64k", fill_blocks},
                                           NoRoomCase{"no_inode_left", true, "size=64k,nr_inodes=8", fill_inodes},
                                           NoRoomCase{"read_only_folder", false, "", nullptr}),
                         [](const ::testing::TestParamInfo<NoRoomCase>& i) { return std::string(i.param.name); });
