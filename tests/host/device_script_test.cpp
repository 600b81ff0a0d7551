// The key script's lines for the mouse and the joysticks: what they put on
// the machine at their times, and the lines that are refused.
#include <gtest/gtest.h>

#include <sstream>

#include "host/device_script.h"
#include "host/key_script.h"
#include "input/joystick.h"
#include "input/mouse.h"
#include "tests/support/machine_fixture.h"

namespace {

bool parse(const std::string& text, std::vector<HostKeyEvent>* events, std::string* error) {
    std::istringstream in(text);
    return host_key_script_parse(in, "s", events, error);
}

class DeviceScriptTest : public MachineTest {};

TEST_F(DeviceScriptTest, MouseLinesMoveAndPressAtTheirTimes) {
    std::vector<HostKeyEvent> events;
    std::string error;
    ASSERT_TRUE(parse("10 mouse 0,0\n20 mouse 319,199 left\n30 tap Space\n40 mouse 100,50 left+right\n", &events, &error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    ASSERT_EQ(mouse_reset(), 3);
    host_key_script_send(events);
    int16_t x, y;
    pc_wait_us(15000);
    EXPECT_EQ(mouse_read(&x, &y), 0);
    EXPECT_EQ(x, 0);
    pc_wait_us(10000);
    EXPECT_EQ(mouse_read(&x, &y), MOUSE_LEFT_DOWN);
    EXPECT_EQ(x, 319);
    EXPECT_EQ(y, 199);
    pc_wait_us(20000);
    EXPECT_EQ(mouse_read(&x, &y), MOUSE_LEFT_DOWN | MOUSE_RIGHT_DOWN);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
}

TEST_F(DeviceScriptTest, JoystickLinesPlugMoveAndUnplug) {
    std::vector<HostKeyEvent> events;
    std::string error;
    ASSERT_TRUE(parse("10 joystick-a -32768,0 1\n100 joystick-b 0,0\n200 joystick-a unplugged\n", &events, &error)) << error;
    host_key_script_send(events);
    pc_wait_us(15000);
    EXPECT_EQ(joy_detect(), JOY_STICK_A);
    EXPECT_EQ(joy_buttons(), JOY_A_BUTTON_1);
    pc_wait_us(100000 - pc_clock_us() % 100000);  // a reading with an axis silent takes 10 ms
    EXPECT_EQ(joy_detect(), JOY_STICK_A | JOY_STICK_B);
    pc_wait_us(100000);
    EXPECT_EQ(joy_detect(), JOY_STICK_B);
}

TEST_F(DeviceScriptTest, BadLinesAreRefused) {
    for (const char* line : {"10 mouse\n", "10 mouse 320,0\n", "10 mouse 5;5\n", "10 mouse 1,2 centre\n",
                             "x mouse 1,2\n", "10 joystick-a 40000,0\n", "10 joystick-b 0,0 3\n",
                             "10 joystick-a\n", "10 mouse unplugged\n", "10 mouse 1,2 left more\n",
                             "10 joystick-b unplugged 1\n"}) {
        std::vector<HostKeyEvent> events;
        std::string error;
        EXPECT_FALSE(parse(line, &events, &error)) << line;
        EXPECT_EQ(error.rfind("s:1: ", 0), 0u) << line << error;
    }
}

}  // namespace
