// The mouse and joystick examples as their users run them, headless with
// the key script's mouse and joystick lines: what they print at the end is
// what the script did, and the frame shows the cursor and the marks where
// the mouse was.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/host/png_read.h"
#include "tests/host/run_program.h"

namespace {

namespace fs = std::filesystem;

struct ExampleRun {
    ProgramRun program;
    PngImage frame;
};

ExampleRun run_example(const std::string& name, const std::string& keys, int frame_at_ms) {
    const std::string dir = make_temp_dir("input-example");
    write_text_file(dir + "/keys", keys);
    ExampleRun r;
    r.program = run_program({std::string(EXAMPLES_DIR) + "/" + name, "--headless", "--max-seconds", "30", "--keys",
                             dir + "/keys", "--frames", dir + "/frames", "--frame-at", std::to_string(frame_at_ms)});
    for (const auto& e : fs::directory_iterator(dir + "/frames")) EXPECT_TRUE(png_read(e.path(), &r.frame));
    fs::remove_all(dir);
    return r;
}

uint32_t px(const PngImage& f, int x, int y) { return f.pixels[size_t(y) * 320 + x]; }

TEST(InputExamples, MouseReportsEveryPressAndReleaseWithItsPlace) {
    ExampleRun r = run_example("mouse",
                        "100 mouse 50,60\n200 mouse 50,60 left\n300 mouse 50,60\n400 mouse 250,150 right\n"
                        "450 mouse 260,160\n520 mouse 7,190\n600 down Esc\n",
                        500);
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.program.out,
              "mouse: 3 buttons\npress left 50,60\nrelease left 50,60\npress right 250,150\nrelease right 260,160\n");
    ASSERT_EQ(r.frame.pixels.size(), 64000u);
    const uint32_t back = px(r.frame, 160, 100), white = 0xFFFFFF;
    EXPECT_EQ(px(r.frame, 50, 60), white);       // the left mark's centre
    EXPECT_EQ(px(r.frame, 53, 60), white);
    EXPECT_NE(px(r.frame, 250, 153), back);      // the right mark, under the cursor's tip
    EXPECT_EQ(px(r.frame, 261, 162), white);     // the arrow's ink below its tip, at 260,160
    EXPECT_EQ(px(r.frame, 260, 160), 0u);        // its outline at the tip
}

TEST(InputExamples, JoystickReadsTheStickAndSaysWhenThereIsNone) {
    ExampleRun r = run_example("joystick", "0 joystick-a 0,0\n300 joystick-a 32767,-32768 1\n600 down Esc\n", 500);
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.program.out.rfind("joystick: A\nx ", 0), 0u) << r.program.out;
    EXPECT_NE(r.program.out.find("(100) y "), std::string::npos) << r.program.out;
    EXPECT_NE(r.program.out.find("(-100) buttons 1\n"), std::string::npos) << r.program.out;
    // The dot in the box's top right corner.
    EXPECT_NE(px(r.frame, 240, 30), 0u);
    EXPECT_EQ(px(r.frame, 160, 110), 0u);

    ExampleRun none = run_example("joystick", "300 down Esc\n", 100);
    ASSERT_EQ(none.program.status, 0) << none.program.err;
    EXPECT_EQ(none.program.out, "no joystick\n");
}

}  // namespace
