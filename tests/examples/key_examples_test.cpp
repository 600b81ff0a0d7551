// The key-event and timer examples as their users run them: headless from
// a key script, and in a window on a virtual X server.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/host/run_program.h"

namespace {

namespace fs = std::filesystem;

class KeyExample : public ::testing::Test {
protected:
    void SetUp() override { dir_ = make_temp_dir("example"); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

// The console of an example run headless with a key script, and its status.
ProgramRun run_headless(const std::string& name, const std::string& dir, const std::string& keys) {
    write_text_file(dir + "/keys", keys);
    return run_program({std::string(EXAMPLES_DIR) + "/" + name, "--headless", "--max-seconds", "60", "--folder", dir,
                        "--keys", dir + "/keys"});
}

// Ten taps of Space, each down and up in the same millisecond, between two
// frames: key_held never shows one, the latch and the queue see all ten.
// What is typed arrives as characters, and A is A (no letter keypad).
TEST_F(KeyExample, KeyEventsSeeEveryTapAndTheTypedText) {
    std::string keys;
    for (int i = 0; i < 10; ++i) {
        const int ms = 300 + 50 * i;
        keys += std::to_string(ms) + " down Space\n" + std::to_string(ms) + " up Space\n";
    }
    keys += "900 down LShift\n910 tap H\n1000 up LShift\n1100 tap I\n1200 tap Backspace\n1300 tap A\n"
            "1400 tap S\n1500 tap D\n1600 tap KP5\n2000 down Esc\n";
    ProgramRun r = run_headless("key_events", dir_, keys);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("space: held 0 latched 10 queued 10\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("typed:           Hasd\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("keys: 2a 23 17 0e 1e 1f 20 4c \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("dropped: 0\n"), std::string::npos) << r.out;
}

// Each rate within 0.5% over its 10 s of machine time, as timer channel 2
// counts it; the BIOS's tick at its 18.2 Hz all the while (within the one
// tick a stretch may or may not hold), and the millisecond clock along.
TEST_F(KeyExample, TimerKeepsEachRateAndTheBiosTickItsOwn) {
    ProgramRun r = run_headless("timer", dir_, "");
    ASSERT_EQ(r.status, 0) << r.err;
    for (unsigned hz : {70u, 140u, 1000u}) {
        const std::string head = std::to_string(hz) + " Hz: ";
        const size_t at = r.out.find(head);
        ASSERT_NE(at, std::string::npos) << r.out;
        unsigned calls = 0, cycles = 0, ticks = 0, ms = 0, whole = 0, hundredths = 0, bw = 0, bh = 0;
        ASSERT_EQ(std::sscanf(r.out.c_str() + at + head.size(),
                              "%u calls in %u cycles, %u.%u Hz; BIOS %u ticks, %u.%u Hz; clock %u ms", &calls, &cycles,
                              &whole, &hundredths, &ticks, &bw, &bh, &ms),
                  8)
            << r.out;
        const double seconds = cycles / 1193182.0;
        EXPECT_GE(seconds, 10.0) << r.out;
        EXPECT_NEAR(calls / seconds, hz, hz * 0.005) << r.out;
        EXPECT_NEAR(double(ticks), seconds * 1193182.0 / 65536.0, 1.5) << r.out;
        EXPECT_NEAR(double(ms), seconds * 1000.0, 20.0) << r.out;
    }
}

bool have(const char* tool) {
    std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// In the window, on a virtual X server: a program that asks for no letter
// keypad gets A S D as A S D and as typed text, F12 and P reach it as keys,
// and its last screen stays after its own Esc until Esc is pressed on it.
TEST_F(KeyExample, KeyEventsInTheWindowGetTheLettersAsLetters) {
    if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const std::string script =
        "f=$(mktemp)\n"
        "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>\"$f\" 2>/dev/null & x=$!\n"
        "n=0; while [ ! -s \"$f\" ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done\n"
        "export DISPLAY=:$(cat \"$f\"); rm -f \"$f\"\n"
        "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" SDL_AUDIODRIVER=dummy\n"
        "\"$1\" --scale 1 --folder \"$2\" > \"$2/out\" & pid=$!\n"
        "xdotool search --sync --name key_events windowfocus --sync >/dev/null 2>&1\n"
        "sleep 0.5\n"
        "for k in a s d F12 p; do xdotool key $k; sleep 0.15; done\n"
        "xdotool key Escape; sleep 1.5\n"
        "kill -0 $pid 2>/dev/null && echo 'end screen stays'\n"
        "xdotool key Escape\n"
        "wait $pid; echo \"status $?\"\n"
        "kill $x; wait $x 2>/dev/null\n";
    ProgramRun run = run_program({"/usr/bin/timeout", "30", "/bin/sh", "-c", script, "sh",
                                  std::string(EXAMPLES_DIR) + "/key_events", dir_});
    EXPECT_NE(run.out.find("end screen stays"), std::string::npos) << run.out << run.err;
    EXPECT_NE(run.out.find("status 0"), std::string::npos) << run.out << run.err;
    std::string out;
    if (FILE* f = std::fopen((dir_ + "/out").c_str(), "rb")) {
        char buf[512];
        out.assign(buf, std::fread(buf, 1, sizeof buf, f));
        std::fclose(f);
    }
    EXPECT_NE(out.find("typed: asdp\n"), std::string::npos) << out;
    EXPECT_NE(out.find("keys: 1e 1f 20 58 19 \n"), std::string::npos) << out;
}

}  // namespace
