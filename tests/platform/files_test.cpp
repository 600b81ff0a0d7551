// The machine's file handles: regular files only, never a wait, never a
// write through a symbolic link, errors told from the end of a file, a save
// that is all or nothing, and a lock that other programs respect.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/standin/machine.h"
#include "tests/support/machine_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class FilesTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        char pattern[] = "/tmp/bum-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        alarm(20);  // a handle that waited would hang the test: end it instead
    }
    void TearDown() override {
        alarm(0);
        pc_power_on(PcConfig{});  // closes what a failed test left open
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void put(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    int open(const std::string& name, int mode) const { return pc_file_open(path(name).c_str(), mode); }

    std::string dir_;
};

TEST_F(FilesTest, ReadsWritesAndSeeksARegularFile) {
    int h = open("a.bin", PC_FILE_CREATE);
    ASSERT_GE(h, 0);
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(pc_file_write(h, data, 5), 5);
    EXPECT_TRUE(pc_file_close(h));
    EXPECT_EQ(get("a.bin"), Bytes({1, 2, 3, 4, 5}));

    h = open("a.bin", PC_FILE_UPDATE);
    ASSERT_GE(h, 0);
    EXPECT_EQ(pc_file_seek(h, 0, PC_SEEK_END), 5);
    EXPECT_EQ(pc_file_seek(h, -2, PC_SEEK_CUR), 3);
    uint8_t got[8] = {};
    EXPECT_EQ(pc_file_read(h, got, 8), 2);
    EXPECT_EQ(got[0], 4);
    EXPECT_EQ(pc_file_read(h, got, 8), 0);  // the end of the file
    EXPECT_EQ(pc_file_seek(h, 1, PC_SEEK_SET), 1);
    EXPECT_EQ(pc_file_write(h, data, 1), 1);
    EXPECT_EQ(pc_file_seek(h, -1, PC_SEEK_SET), -1);
    EXPECT_TRUE(pc_file_close(h));
    EXPECT_EQ(get("a.bin"), Bytes({1, 1, 3, 4, 5}));

    h = open("a.bin", PC_FILE_UPDATE);
    ASSERT_GE(h, 0);
    EXPECT_EQ(pc_file_seek(h, 2, PC_SEEK_SET), 2);
    EXPECT_EQ(pc_file_write(h, data, 0), 0);  // cut off here
    EXPECT_TRUE(pc_file_close(h));
    EXPECT_EQ(get("a.bin"), Bytes({1, 1}));

    h = open("a.bin", PC_FILE_CREATE);  // emptied
    ASSERT_GE(h, 0);
    EXPECT_TRUE(pc_file_close(h));
    EXPECT_EQ(get("a.bin"), Bytes{});
}

TEST_F(FilesTest, MovesFarMemoryThroughPlainMemoryAndTheVgaWindow) {
    Bytes data(3000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + 1);
    put("far.bin", data);
    struct Case {
        FarPtr at;
        const char* what;
    };
    const Case cases[] = {
        {{0x2000, 0x0010}, "plain memory"},
        {{0x9F80, 0x0400}, "running into the VGA window"},
        {{0x2000, 0xFC00}, "wrapping at the end of the segment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int h = open("far.bin", PC_FILE_READ);
        ASSERT_GE(h, 0);
        ASSERT_EQ(pc_file_read_far(h, c.at, 3000), 3000);
        EXPECT_TRUE(pc_file_close(h));
        Bytes back(3000);
        pc_copy_out(back.data(), c.at, 3000);
        h = open("copy.bin", PC_FILE_CREATE);
        ASSERT_GE(h, 0);
        ASSERT_EQ(pc_file_write_far(h, c.at, 3000), 3000);
        EXPECT_TRUE(pc_file_close(h));
        if (c.at.seg != 0x9F80) {  // video memory keeps what the planes keep
            EXPECT_EQ(back, data);
        }
        EXPECT_EQ(get("copy.bin"), back);
    }
}

TEST_F(FilesTest, OpensNothingButRegularFilesAndNeverWaits) {
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0666), 0);
    ASSERT_EQ(mkdir(path("dir").c_str(), 0777), 0);
    // A reader on the pipe, so that opening it for writing would succeed.
    int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (int mode : {PC_FILE_READ, PC_FILE_UPDATE, PC_FILE_CREATE}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(open("fifo", mode), -1);
        EXPECT_EQ(open("dir", mode), -1);
        EXPECT_EQ(pc_file_open("/dev/null", mode), -1);
        if (mode != PC_FILE_CREATE) {
            EXPECT_EQ(open("missing", mode), -1);
        }
    }
    ::close(reader);
    struct stat st;
    ASSERT_EQ(stat(path("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(open("a", 7), -1);  // not a mode
}

TEST_F(FilesTest, NeverWritesThroughASymbolicLink) {
    put("target", {9, 9, 9});
    ASSERT_EQ(symlink(path("target").c_str(), path("link").c_str()), 0);
    ASSERT_EQ(symlink(path("nowhere").c_str(), path("dangling").c_str()), 0);
    EXPECT_EQ(open("link", PC_FILE_CREATE), -1);
    EXPECT_EQ(open("link", PC_FILE_UPDATE), -1);
    EXPECT_EQ(open("dangling", PC_FILE_CREATE), -1);
    EXPECT_EQ(get("target"), Bytes({9, 9, 9}));
    EXPECT_NE(access(path("nowhere").c_str(), F_OK), 0);
    // Reading through a link is harmless.
    int h = open("link", PC_FILE_READ);
    ASSERT_GE(h, 0);
    uint8_t b[3];
    EXPECT_EQ(pc_file_read(h, b, 3), 3);
    EXPECT_TRUE(pc_file_close(h));
}

TEST_F(FilesTest, TellsReadErrorsFromTheEndOfTheFile) {
    int h = open("w.bin", PC_FILE_CREATE);
    ASSERT_GE(h, 0);
    uint8_t b[4] = {};
    EXPECT_EQ(pc_file_read(h, b, 4), -1);  // open for writing only
    EXPECT_EQ(pc_file_read_far(h, FarPtr{0x2000, 0}, 4), -1);
    EXPECT_TRUE(pc_file_close(h));
    h = open("w.bin", PC_FILE_READ);
    ASSERT_GE(h, 0);
    EXPECT_EQ(pc_file_read(h, b, 4), 0);
    EXPECT_EQ(pc_file_write(h, b, 4), -1);
    EXPECT_FALSE(pc_file_close(h));  // closed all the same, but the write is lost
    // A handle that is not open, or no longer.
    EXPECT_EQ(pc_file_read(h, b, 4), -1);
    EXPECT_FALSE(pc_file_close(h));
    EXPECT_EQ(pc_file_read(1, b, 4), -1);  // the host's own descriptors are out of reach
    EXPECT_EQ(pc_file_seek(-1, 0, PC_SEEK_SET), -1);
}

TEST_F(FilesTest, HandlesRunOutAndComeBack) {
    put("f", {1});
    std::vector<int> handles;
    for (int i = 0; i < PC_FILES_OPEN_MAX; ++i) {
        int h = open("f", PC_FILE_READ);
        ASSERT_GE(h, 0);
        handles.push_back(h);
    }
    EXPECT_EQ(open("f", PC_FILE_READ), -1);
    EXPECT_TRUE(pc_file_close(handles.back()));
    EXPECT_GE(open("f", PC_FILE_READ), 0);
    pc_power_on(PcConfig{});  // a new machine holds no handles
    for (int h : handles) EXPECT_FALSE(pc_file_close(h));
}

TEST_F(FilesTest, ReportsAWriteThatDidNotReachTheFile) {
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = {100, old.rlim_max};
    signal(SIGXFSZ, SIG_IGN);
    int h = open("big", PC_FILE_CREATE);
    ASSERT_GE(h, 0);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    uint8_t data[300] = {};
    int32_t put_bytes = pc_file_write(h, data, 300);
    bool closed = pc_file_close(h);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(put_bytes, 100);  // a full disk: fewer bytes written
    EXPECT_FALSE(closed);
}

// The names in the test's folder, sorted.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

TEST_F(FilesTest, SavesAFileWholeOrNotAtAll) {
    const uint8_t three[] = {3}, four[] = {4, 4}, five[] = {5};
    put("old", {1, 2, 9});
    EXPECT_TRUE(pc_file_save(path("old").c_str(), three, 1));
    EXPECT_EQ(get("old"), Bytes({3}));
    // Into a name that is not there yet.
    EXPECT_TRUE(pc_file_save(path("fresh").c_str(), four, 2));
    EXPECT_EQ(get("fresh"), Bytes({4, 4}));
    EXPECT_EQ(names_in(dir_), Names({"fresh", "old"}));

    // Nothing that is not a regular file is replaced, and a link is neither
    // replaced nor written through.
    put("target", {7});
    ASSERT_EQ(symlink(path("target").c_str(), path("link").c_str()), 0);
    ASSERT_EQ(symlink(path("nowhere").c_str(), path("dangling").c_str()), 0);
    ASSERT_EQ(mkdir(path("dir").c_str(), 0777), 0);
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0666), 0);
    for (const char* name : {"link", "dangling", "dir", "fifo"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pc_file_save(path(name).c_str(), five, 1));
    }
    EXPECT_EQ(get("target"), Bytes({7}));
    char buf[64] = {};
    EXPECT_GT(readlink(path("link").c_str(), buf, sizeof buf - 1), 0);
    EXPECT_EQ(names_in(dir_), Names({"dangling", "dir", "fifo", "fresh", "link", "old", "target"}));
    // A folder that is not there.
    EXPECT_FALSE(pc_file_save(path("gone/old").c_str(), five, 1));
}

// A save clears the files that saves of the same name left when their
// programs ended midway, and nothing else: not a fresh one (a save going on
// now), not another name's, not what only looks like one, not a link or a
// folder.
TEST_F(FilesTest, ASaveClearsWhatEarlierSavesLeftHalfWay) {
    struct Leftover {
        const char* name;
        bool old;
        bool cleared;
    };
    const Leftover leftovers[] = {
        {"score.123-0.new", true, true},    {"score.4567-89.new", true, true},
        {"score.456-7.new", false, false},  {"score.12-x.new", true, false},
        {"score.-1.new", true, false},      {"score.1-.new", true, false},
        {"score.1-2.new.bak", true, false}, {"score1-2.new", true, false},
        {"other.1-1.new", true, false},
    };
    put("score", {1});
    const struct timespec hours_ago[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
    for (const Leftover& l : leftovers) {
        put(l.name, {9});
        if (l.old) {
            ASSERT_EQ(utimensat(AT_FDCWD, path(l.name).c_str(), hours_ago, 0), 0);
        }
    }
    ASSERT_EQ(symlink(path("other.1-1.new").c_str(), path("score.7-7.new").c_str()), 0);
    ASSERT_EQ(mkdir(path("score.8-8.new").c_str(), 0777), 0);
    for (const char* name : {"score.7-7.new", "score.8-8.new"})
        ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), hours_ago, AT_SYMLINK_NOFOLLOW), 0);

    const uint8_t two[] = {2};
    ASSERT_TRUE(pc_file_save(path("score").c_str(), two, 1));
    EXPECT_EQ(get("score"), Bytes({2}));
    Names kept = {"score", "score.7-7.new", "score.8-8.new"};
    for (const Leftover& l : leftovers)
        if (!l.cleared) kept.push_back(l.name);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names_in(dir_), kept);
}

TEST_F(FilesTest, LeavesAReadOnlyFileInPlace) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes every file";
    put("old", {1});
    ASSERT_EQ(chmod(path("old").c_str(), 0444), 0);
    const uint8_t two[] = {2};
    EXPECT_FALSE(pc_file_save(path("old").c_str(), two, 1));
    EXPECT_EQ(get("old"), Bytes({1}));
    EXPECT_EQ(open("old", PC_FILE_UPDATE), -1);
}

// Where the new file takes no byte (here a file size limit of 0 stands for
// the full disk), the old file is changed in place: one byte over the first
// of three needs no room. Where there is no old file, nothing is saved.
TEST_F(FilesTest, SavesInPlaceWhenTheNewFileCannotBeWritten) {
    put("old", {1, 2, 3});
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = {2, old.rlim_max};
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const uint8_t data[] = {8, 8, 8};
    bool in_place = pc_file_save(path("old").c_str(), data, 1);
    bool created = pc_file_save(path("fresh").c_str(), data, 3);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_TRUE(in_place);
    EXPECT_FALSE(created);
    EXPECT_EQ(get("old")[0], 8);
    EXPECT_EQ(names_in(dir_), Names({"old"}));
}

// The lock is the folder's: another process that holds it keeps this one
// waiting until it lets go, and one held here keeps the other out.
TEST_F(FilesTest, TheLockKeepsOtherProgramsOut) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        usleep(200 * 1000);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(pc_file_lock(path("hiscore.dat").c_str()));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
    }
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0) << "another process took the lock held here";
    pc_file_unlock();
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0) << "the lock was not let go";
    close(ready[0]);
    close(ready[1]);
}

// A file with another name (a hard link) is not the program's to write:
// neither replaced nor written through, on a disk with room or without.
TEST_F(FilesTest, LeavesAHardLinkedFileAlone) {
    const std::string other_bytes = "a file of someone else's..";
    for (bool room : {true, false}) {
        SCOPED_TRACE(room ? "room for a new file" : "no room for one");
        put("other", Bytes(other_bytes.begin(), other_bytes.end()));
        ASSERT_EQ(link(path("other").c_str(), path("score").c_str()), 0);
        struct rlimit old;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit none = {0, old.rlim_max};
        signal(SIGXFSZ, SIG_IGN);
        if (!room) {
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
        }
        const uint8_t one[] = {1};
        bool saved = pc_file_save(path("score").c_str(), one, 1);
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, SIG_DFL);
        EXPECT_FALSE(saved);
        EXPECT_EQ(get("other"), Bytes(other_bytes.begin(), other_bytes.end()));
        struct stat a, b;
        ASSERT_EQ(stat(path("other").c_str(), &a), 0);
        ASSERT_EQ(stat(path("score").c_str(), &b), 0);
        EXPECT_EQ(a.st_ino, b.st_ino) << "the link was replaced";
        EXPECT_EQ(open("score", PC_FILE_UPDATE), -1);
        EXPECT_EQ(open("score", PC_FILE_CREATE), -1);
        int h = open("score", PC_FILE_READ);
        EXPECT_GE(h, 0) << "reading it changes nothing";
        pc_file_close(h);
        EXPECT_EQ(names_in(dir_), Names({"other", "score"}));
        unlink(path("score").c_str());
    }
}

namespace {

// A process id that has just ended.
pid_t ended_pid() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

std::string this_host() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

}  // namespace

// The lock file beside the saved file holds other programs off even where
// the folder's flock is not had; one its holder left when it ended, or
// older than any save takes, is taken over at once rather than waited on.
TEST_F(FilesTest, TheLockFileIsWaitedOnUnlessItsHolderIsGone) {
    const std::string lock = "hiscore.dat.lock";
    const struct timespec hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    struct Left {
        const char* what;
        std::string text;
        bool old;
    };
    const Left left[] = {
        {"by a program that ended", std::to_string(ended_pid()) + " " + this_host() + "\n", false},
        {"an hour ago by a program still running", std::to_string(getpid()) + " " + this_host() + "\n", true},
        {"an hour ago, naming no holder", "", true},
    };
    for (const Left& l : left) {
        SCOPED_TRACE(l.what);
        put(lock, Bytes(l.text.begin(), l.text.end()));
        if (l.old) {
            ASSERT_EQ(utimensat(AT_FDCWD, path(lock).c_str(), hour_ago, 0), 0);
        }
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(pc_file_lock(path("hiscore.dat").c_str()));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(names_in(dir_), Names({lock})) << "the lock is this program's now";
        pc_file_unlock();
        EXPECT_EQ(names_in(dir_), Names({})) << "the lock file outlived the lock";
    }
    // A live holder's fresh file is waited on until it goes.
    put(lock, {});
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        usleep(300 * 1000);
        _exit(unlink(path(lock).c_str()) == 0 ? 0 : 1);
    }
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(pc_file_lock(path("hiscore.dat").c_str()));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_EQ(status, 0);
    pc_file_unlock();
    EXPECT_EQ(names_in(dir_), Names({}));
}

TEST_F(FilesTest, DeletesByName) {
    put("gone", {1});
    EXPECT_FALSE(pc_dos_delete_file(path("gone").c_str()));
    EXPECT_TRUE(pc_dos_delete_file(path("gone").c_str()));  // carry: no such file
}

}  // namespace
