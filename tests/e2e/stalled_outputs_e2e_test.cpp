// Outputs and inputs that stall or go away: a FIFO nothing reads (or that
// no one writes), a key script whose writer stays silent, and a reader that
// stops part way. Nothing hangs, nothing ends the game by a signal, and the
// game's own end (its box, its best score) is as it would be.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/e2e/e2e_fixture.h"

namespace {

struct Output {
    const char* option;
    const char* fifo;  // the name the FIFO goes under in the run's directory
};

// The frames' FIFO stands for one frame file among the others.
const Output outputs[] = {
    {"--wav", "out.fifo"}, {"--record", "out.fifo"},  {"--gif", "out.fifo"},
    {"--end-frame", "out.fifo"}, {"--frames", "frames/frame-000100.png"},
};

std::vector<std::string> output_args(const Output& o) {
    return {o.option, std::string(o.option) == "--frames" ? "frames" : o.fifo};
}

// Keypad 5 held for a while, and A down and up every 8 ms besides, so that
// even the recording of the keys runs past the reader's part.
std::string busy_keys() {
    std::string keys = key_line(1000, "tap", "Space") + key_line(1500, "down", "KP5");
    for (unsigned long long t = 1504; t < 9000; t += 8) keys += key_line(t, "down", "A") + key_line(t + 4, "up", "A");
    return keys + key_line(9000, "up", "KP5") + key_line(9500, "tap", "Esc");
}

// The FIFO's reading end, opened before the run so that the writer finds
// a reader and a pipe of one page from its first byte (set later, the pipe
// could take a whole frame before it shrank); the run must not inherit it,
// or it would itself hold a reader of what it writes.
int open_reader(const std::string& fifo) {
    int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) fcntl(fd, F_SETPIPE_SZ, 4096);
    return fd;
}

// Takes the first `part` bytes the run writes and goes away; with part 0,
// goes as soon as the run has the FIFO open. A read with no writer on the
// FIFO gives 0 at once; with a writer and nothing written, EAGAIN.
void read_part_and_leave(int fd, size_t part) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buf[256];
    size_t got = 0;
    bool writer_seen = false;
    while (!(writer_seen && got >= part) && std::chrono::steady_clock::now() < deadline) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            got += size_t(n);
            writer_seen = true;
        } else if (n < 0 && errno == EAGAIN) {
            writer_seen = true;
            struct pollfd p = {fd, POLLIN, 0};
            poll(&p, 1, 10);
        } else if (writer_seen) {
            break;  // the writer is gone
        } else {
            usleep(1000);  // no writer yet
        }
    }
    close(fd);
}

}  // namespace

// Every output to a FIFO that nothing reads is refused before the run, with
// status 2 and its name; nothing waits.
TEST_F(GameE2eTest, AnOutputFifoWithNoReaderIsRefusedAtStart) {
    for (const Output& o : outputs) {
        SCOPED_TRACE(o.option);
        std::string dir = new_dir();
        mkdir((dir + "/frames").c_str(), 0777);
        ASSERT_EQ(mkfifo((dir + "/" + o.fifo).c_str(), 0666), 0);
        GameRunSetup setup;
        setup.keys = key_line(1000, "tap", "Space") + key_line(3000, "tap", "Esc");
        setup.args = output_args(o);
        GameRun r = run_in(dir, setup);
        if (std::string(o.option) == "--frames") {
            // A frame file's name is known only when its refresh comes: that
            // recording stops there, and the run goes on to its end.
            EXPECT_EQ(r.exit_status, 4) << r.err;
            EXPECT_EQ(r.out, score_box(0));
        } else {
            EXPECT_EQ(r.exit_status, 2) << r.err;
            EXPECT_EQ(r.out, "");
        }
        EXPECT_NE(r.err.find(std::string("'") + o.fifo + "': it is a FIFO that nothing reads"), std::string::npos)
            << r.err;
    }
}

// A reader that leaves early fails the recording it reads (status 4, the
// reason named), and only that: the game plays on, prints its box and keeps
// its best, as the same run without that output does.
TEST_F(GameE2eTest, AnOutputWhoseReaderLeavesStopsAloneAndThePlayGoesOn) {
    GameRunSetup plain;
    plain.keys = busy_keys();
    GameRun whole = run(plain);
    ASSERT_EQ(whole.exit_status, 0) << whole.err;
    std::string best;
    ASSERT_TRUE(file_read(whole.dir + "/hiscore.dat", &best));
    ASSERT_GT(best[0], 0);
    for (const Output& o : outputs) {
        SCOPED_TRACE(o.option);
        std::string dir = new_dir();
        mkdir((dir + "/frames").c_str(), 0777);
        ASSERT_EQ(mkfifo((dir + "/" + o.fifo).c_str(), 0666), 0);
        // The last screen is written as the run ends: its reader goes at once.
        size_t part = std::string(o.option) == "--end-frame" ? 0 : 1000;
        const int reading = open_reader(dir + "/" + o.fifo);
        ASSERT_GE(reading, 0);
        std::thread reader(read_part_and_leave, reading, part);
        GameRunSetup setup = plain;
        setup.args = output_args(o);
        // The GIF slows the run, so the last screen's reader is surely gone.
        if (part == 0) setup.args.insert(setup.args.end(), {"--gif", "slow.gif"});
        GameRun r = run_in(dir, setup);
        reader.join();
        EXPECT_EQ(r.exit_status, 4) << r.err;
        EXPECT_NE(r.err.find(std::string("'") + o.fifo + "': Broken pipe"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, whole.out);
        std::string kept;
        EXPECT_TRUE(file_read(dir + "/hiscore.dat", &kept));
        EXPECT_EQ(kept, best);
    }
}

namespace {

// The status of the game run in dir by a shell command line ending in its
// options; the shell's own wait is bounded by timeout (status 124).
int run_shell(const std::string& dir, const std::string& before, const std::string& options, std::string* err) {
    std::string command = "cd '" + dir + "' && " + before + "timeout 60 '" + BUMTOR_EXE +
                          "' --headless --folder . " + options + " >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    file_read(dir + "/err.txt", err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A key script from a FIFO no one opens, or from a pipe whose writer says
// nothing, is waited on no longer than --max-seconds: then the run stops
// with the watchdog's status and says why.
TEST_F(GameE2eTest, AStalledKeyScriptIsBoundedByMaxSeconds) {
    std::string dir = new_dir();
    ASSERT_EQ(mkfifo((dir + "/keys.fifo").c_str(), 0666), 0);
    std::string err;
    EXPECT_EQ(run_shell(dir, "", "--keys keys.fifo --max-seconds 0.5", &err), 3);
    EXPECT_NE(err.find("keys.fifo: the key script was not all there within --max-seconds"), std::string::npos)
        << err;
    // The writer holds the pipe open and silent until the run is over.
    EXPECT_EQ(run_shell(dir, "sleep 2 | ", "--keys /dev/stdin --max-seconds 0.5", &err), 3) << err;
    EXPECT_NE(err.find("/dev/stdin: the key script was not all there"), std::string::npos) << err;
    // A writer that comes in time is read to the end as before.
    EXPECT_EQ(run_shell(dir, "printf '1000 tap Space\\n3000 tap Esc\\n' | ", "--keys /dev/stdin --max-seconds 30", &err),
              0)
        << err;
}

namespace {

uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

}  // namespace

// A WAV file the disk has no more room for (here a file size limit, which
// fails the write as a full disk does) is left with the sizes of the samples
// it holds, and the message gives the reason.
TEST_F(GameE2eTest, AWavFileCutShortByTheDiskMatchesItsSizes) {
    std::string dir = new_dir();
    ASSERT_TRUE(file_write(dir + "/keys.txt", key_line(1000, "tap", "Space") + key_line(9000, "tap", "Esc")));
    std::string err;
    // ulimit -f counts KiB; SIGXFSZ ignored makes the write fail instead.
    int status = run_shell(dir, "trap '' XFSZ; ulimit -f 100; ", "--keys keys.txt --wav cut.wav", &err);
    EXPECT_EQ(status, 4) << err;
    EXPECT_NE(err.find("cannot write the WAV file 'cut.wav': File too large"), std::string::npos) << err;
    std::string wav, out;
    ASSERT_TRUE(file_read(dir + "/cut.wav", &wav));
    ASSERT_GT(wav.size(), 44u);
    EXPECT_LE(wav.size(), 100u * 1024);
    EXPECT_EQ(wav.size() % 2, 0u);
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(le32(wav, 40), wav.size() - 44);
    ASSERT_TRUE(file_read(dir + "/out.txt", &out));
    EXPECT_EQ(out, score_box(0));
}

// The run catches SIGTERM from the start of its set-up (here while it waits
// for its key script, which it opens before anything else can wait): the
// signal ends it with a message, never outright.
TEST_F(GameE2eTest, SigtermDuringTheSetUpIsCaught) {
    std::string dir = new_dir();
    std::string fifo = dir + "/keys.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(BUMTOR_EXE, BUMTOR_EXE, "--headless", "--folder", dir.c_str(), "--keys", fifo.c_str(), nullptr);
        _exit(127);
    }
    // Returns once the program has the FIFO open.
    int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(writer);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// Esc tapped while the game still loads is lost, as on a real PC, and the
// opening would wait for Space for ever: once the script has had nothing to
// send for two minutes of machine time the run says so and ends with status
// 6. Tapped once the opening looks, it ends the game as usual.
TEST_F(GameE2eTest, ARunWaitingForAKeyNoEventCanBringSaysSo) {
    struct Case {
        unsigned long long esc_ms;
        int status;
    };
    for (const Case& c : {Case{100, 6}, Case{300, 6}, Case{5000, 0}}) {
        SCOPED_TRACE(c.esc_ms);
        GameRunSetup setup;
        setup.keys = key_line(c.esc_ms, "tap", "Esc");
        GameRun r = run(setup);
        EXPECT_EQ(r.exit_status, c.status) << r.err;
        if (c.status == 6) {
            std::string says = "bumtor: the key script ended at " + std::to_string(c.esc_ms + 80) +
                               " ms, and the program has gone on for 120 s since: it waits for a key that no "
                               "event can bring\n";
            EXPECT_EQ(r.err, says);
        }
    }
}
