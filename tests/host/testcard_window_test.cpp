// The test card in a real window on a virtual X server: the keyboard
// reaches it, and asking it to close ends it the way Esc does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "host/machine_view/machine_view.h"
#include "platform/standin/machine.h"
#include "tests/host/png_read.h"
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
ProgramRun in_xvfb(const std::string& script, const std::string& dir = "") {
    std::string wrapped =
        "f=$(mktemp)\n"
        "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>\"$f\" 2>/dev/null & x=$!\n"
        "n=0; while [ ! -s \"$f\" ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done\n"
        "export DISPLAY=:$(cat \"$f\"); rm -f \"$f\"\n"
        "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n" +
        script + "kill $x; wait $x 2>/dev/null\n";
    return run_program({"/usr/bin/timeout", "20", "/bin/sh", "-c", wrapped, "sh", TESTCARD_PATH}, dir);
}

class TestCardWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    }
};

// The card's Esc ends it; its last screen stays (it cannot start again in
// the same process, so Esc is the one choice) until Esc quits.
TEST_F(TestCardWindow, EscTypedInTheWindowEndsIt) {
    ProgramRun run = in_xvfb(
        "\"$1\" --scale 1 & pid=$!\n"
        "xdotool search --sync --name testcard windowfocus --sync >/dev/null 2>&1\n"
        "sleep 0.5\n"
        "xdotool key Escape; sleep 0.5; xdotool key Escape\n"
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

// F9 opens the inspector beside the picture (the window grows to hold it)
// and closes it again. A screenshot of the open window shows, in the
// inspector's regions, what the card holds: its pages through the DAC, and
// the DAC's swatches at the level the fade is at.
TEST_F(TestCardWindow, F9OpensTheInspectorShowingThePagesAndTheDac) {
    if (!have("import")) GTEST_SKIP() << "needs ImageMagick's import";
    std::string dir = make_temp_dir("inspect");
    ProgramRun run = in_xvfb(
        "\"$1\" --scale 1 & pid=$!\n"
        "win=$(xdotool search --sync --name testcard | head -n 1)\n"
        "xdotool windowfocus --sync \"$win\" >/dev/null 2>&1\n"
        "sleep 0.5\n"
        "xdotool key F9; sleep 1\n"
        "eval $(xdotool getwindowgeometry --shell \"$win\"); echo \"open $WIDTH $HEIGHT\"\n"
        "xdotool windowmove --sync \"$win\" 0 0; sleep 0.3\n"
        "import -window \"$win\" PNG24:open.png\n"
        "xdotool key F9; sleep 0.7\n"
        "eval $(xdotool getwindowgeometry --shell \"$win\"); echo \"closed $WIDTH $HEIGHT\"\n"
        "xdotool key Escape; sleep 0.5; xdotool key Escape\n"
        "wait $pid; echo \"card $?\"\n",
        dir);
    EXPECT_NE(run.out.find("card 0"), std::string::npos) << run.out << run.err;
    EXPECT_NE(run.out.find("open 960 400"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("closed 320 240"), std::string::npos) << run.out;
    PngImage shot;
    ASSERT_TRUE(png_read(dir + "/open.png", &shot)) << run.out << run.err;
    std::filesystem::remove_all(dir);
    ASSERT_EQ(shot.width, 960);
    ASSERT_EQ(shot.height, 400);
    const int left = 320;  // the picture's area; the inspector beside it, 1:1
    auto at = [&](int x, int y) { return shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)]; };
    auto swatch = [&](int i) {
        HostInspectRect r = host_inspect_swatch_rect(i);
        return at(left + r.x + r.w / 2, r.y + r.h / 2);
    };
    auto page_pixel = [&](int page, int x, int y) {
        HostInspectRect r = host_inspect_page_rect(page);
        return at(left + r.x + x / 2, r.y + y / 2);
    };
    // Page 0: white bars (15) from x 0, blue (9) from x 240. Page 1: the
    // chart, colour 100 in block row 6, column 4.
    EXPECT_EQ(page_pixel(0, 10, 10), swatch(15));
    EXPECT_EQ(page_pixel(0, 250, 10), swatch(9));
    EXPECT_EQ(page_pixel(1, 90, 78), swatch(100));
    // The swatches hold the default palette at one fade level.
    pc_set_host(nullptr);
    pc_power_on(PcConfig{});
    PcRegs r{};
    r.ax = 0x0013;
    pc_int86(0x10, &r);
    PcVgaState vga;
    pc_vga_state(&vga);
    auto scaled = [&](int i, int level) {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            uint32_t v = uint32_t(vga.dac[i][c] * level / 32);
            out = out << 8 | (v << 2 | v >> 4);
        }
        return out;
    };
    int level = -1;
    for (int l = 0; l <= 32 && level < 0; ++l) {
        if (scaled(15, l) == swatch(15) && scaled(9, l) == swatch(9) && scaled(100, l) == swatch(100)) level = l;
    }
    EXPECT_GE(level, 0) << std::hex << swatch(15) << " " << swatch(9) << " " << swatch(100);
}

// The inspector never makes the window larger than the screen (1024 x 768
// here, no panels): a 960 x 720 window opening it grows to the screen's
// width, moved over to its left edge (and up, leaving room for a frame),
// and closing it puts the window back as it was, size and place.
TEST_F(TestCardWindow, TheInspectorStaysOnTheScreenAndClosingPutsTheWindowBack) {
    ProgramRun run = in_xvfb(
        "\"$1\" --scale 3 & pid=$!\n"
        "win=$(xdotool search --sync --name testcard | head -n 1)\n"
        "xdotool windowfocus --sync \"$win\" >/dev/null 2>&1\n"
        "sleep 0.5\n"
        "at() { eval $(xdotool getwindowgeometry --shell \"$win\"); echo \"$1 $X $Y $WIDTH $HEIGHT\"; }\n"
        "at before\n"
        "xdotool key F9; sleep 1; at open\n"
        "xdotool key F9; sleep 1; at closed\n"
        "xdotool key Escape; sleep 0.5; xdotool key Escape\n"
        "wait $pid; echo \"card $?\"\n");
    EXPECT_NE(run.out.find("card 0"), std::string::npos) << run.out << run.err;
    auto geometry = [&](const std::string& name) {
        size_t at = run.out.find(name + " ");
        if (at == std::string::npos) return std::string("missing");
        return run.out.substr(at + name.size() + 1, run.out.find('\n', at) - at - name.size() - 1);
    };
    const std::string before = geometry("before");
    EXPECT_EQ(before, "32 24 960 720") << run.out;
    EXPECT_EQ(geometry("open"), "0 0 1024 720") << run.out;
    EXPECT_EQ(geometry("closed"), before) << run.out;
}

// While the window's pause holds, '.' lets the machine run one refresh and
// holds it again: each press adds one frame, and nothing else moves.
TEST_F(TestCardWindow, DotStepsThePausedMachineOneRefreshAtATime) {
    std::string dir = make_temp_dir("step");
    ProgramRun run = in_xvfb(
        "\"$1\" --scale 1 --inspect --frames out & pid=$!\n"
        "win=$(xdotool search --sync --name testcard | head -n 1)\n"
        "xdotool windowfocus --sync \"$win\" >/dev/null 2>&1\n"
        // A loaded machine (a sanitizer build beside other jobs) can be slow
        // to start: wait for the frames rather than a fixed time.
        "for i in $(seq 100); do [ \"$(ls out | wc -l)\" -gt 10 ] && break; sleep 0.1; done\n"
        "xdotool key p; sleep 0.5\n"
        "a=$(ls out | wc -l); sleep 0.5; b=$(ls out | wc -l)\n"
        "for i in 1 2 3; do xdotool key period; sleep 0.3; done\n"
        "c=$(ls out | wc -l)\n"
        "echo \"frames $a $b $c\"\n"
        "xdotool key p; sleep 0.2; xdotool key Escape; sleep 0.5; xdotool key Escape\n"
        "wait $pid; echo \"card $?\"\n",
        dir);
    std::filesystem::remove_all(dir);
    EXPECT_NE(run.out.find("card 0"), std::string::npos) << run.out << run.err;
    unsigned a = 0, b = 0, c = 0;
    size_t at = run.out.find("frames ");
    ASSERT_NE(at, std::string::npos) << run.out << run.err;
    ASSERT_EQ(std::sscanf(run.out.c_str() + at, "frames %u %u %u", &a, &b, &c), 3) << run.out;
    EXPECT_GT(a, 10u);
    EXPECT_EQ(b, a);      // paused: no refresh
    EXPECT_EQ(c, b + 3);  // three steps, three refreshes
}

}  // namespace
