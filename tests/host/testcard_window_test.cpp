// The test card in a real window on a virtual X server: the keyboard
// reaches it, and asking it to close ends it the way Esc does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/host/run_program.h"

namespace {

bool have(const char* tool) {
    std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// Runs script with $1 = the test card under a virtual X server of its own.
// The server picks a free display itself, so runs side by side never race
// for one. The display's own libraries (D-Bus, the GL driver) keep blocks
// until the process ends, which a leak check would report as the card's:
// leak checking is off for the windowed card (the headless runs keep it).
ProgramRun in_xvfb(const std::string& script) {
    std::string wrapped =
        "f=$(mktemp)\n"
        "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>\"$f\" 2>/dev/null & x=$!\n"
        "n=0; while [ ! -s \"$f\" ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done\n"
        "export DISPLAY=:$(cat \"$f\"); rm -f \"$f\"\n"
        "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n" +
        script + "kill $x; wait $x 2>/dev/null\n";
    return run_program({"/usr/bin/timeout", "20", "/bin/sh", "-c", wrapped, "sh", TESTCARD_PATH});
}

class TestCardWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    }
};

TEST_F(TestCardWindow, EscTypedInTheWindowEndsIt) {
    ProgramRun run = in_xvfb(
        "\"$1\" --scale 1 & pid=$!\n"
        "xdotool search --sync --name testcard windowfocus --sync >/dev/null 2>&1\n"
        "sleep 0.5\n"
        "xdotool key Escape\n"
        "wait $pid; echo \"card $?\"\n");
    EXPECT_NE(run.out.find("card 0"), std::string::npos) << run.out << run.err;
}

// A close request (here the terminate signal, which SDL delivers as the
// same quit event as the window's close button) holds Esc down.
TEST_F(TestCardWindow, CloseRequestEndsItThroughEsc) {
    ProgramRun run = in_xvfb(
        "\"$1\" --scale 1 --keypad-letters & pid=$!\n"
        "xdotool search --sync --name testcard >/dev/null 2>&1\n"
        "sleep 0.5\n"
        "kill -TERM $pid\n"
        "wait $pid; echo \"card $?\"\n");
    EXPECT_NE(run.out.find("card 0"), std::string::npos) << run.out << run.err;
}

}  // namespace
