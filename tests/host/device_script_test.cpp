// The key script's lines for the mouse and the joysticks: what they put on
// the machine at their times, and the lines that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/capture/key_recorder.h"
#include "host/device_script.h"
#include "host/key_script.h"
#include "input/joystick.h"
#include "input/mouse.h"
#include "tests/host/run_program.h"
#include "tests/support/machine_fixture.h"

namespace {

// The text is parsed under the name "s", so an error in its first line is expected to begin with
// "s:1: ".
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
    // Four lines give five events because the tap counts twice, once for the press and once for
    // the release.
    ASSERT_EQ(events.size(), 5u);
    ASSERT_EQ(mouse_reset(), 3);
    host_key_script_send(events);
    int16_t x, y;
    // The waits add up to 15, 25 and 45 ms, so each read comes about 5 ms after the mouse line it
    // checks.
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
    // Waiting for the remainder lands on the next multiple of 100 ms however long the readings
    // took: from 35 ms it waits 65. The later wait of 100 ms then reaches the unplugging at 200.
    pc_wait_us(100000 - pc_clock_us() % 100000);  // a reading with an axis silent takes 10 ms
    EXPECT_EQ(joy_detect(), JOY_STICK_A | JOY_STICK_B);
    pc_wait_us(100000);
    EXPECT_EQ(joy_detect(), JOY_STICK_B);
}

TEST_F(DeviceScriptTest, BadLinesAreRefused) {
    // Each line has one fault: 320 is one past the last column accepted above, 40000 does not fit
    // a signed 16-bit axis, and only a joystick can be unplugged.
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

// What the front ends send is recorded as lines that give the program, on
// replay, the pixels and buttons the recorded run gave it.
TEST_F(DeviceScriptTest, RecordedMouseAndSticksReplayAsPlayed) {
    const std::string dir = make_temp_dir("device-record");
    std::string error;
    ASSERT_TRUE(host_key_record_open(dir + "/keys", "test", "", 0, &error)) << error;
    ASSERT_EQ(mouse_reset(), 3);
    std::vector<std::pair<int16_t, int16_t>> seen;
    std::vector<uint8_t> held;
    // The step is odd, so f % 8 runs through all eight button values while x climbs and y falls
    // across the range.
    for (uint32_t f = 0; f <= PC_MOUSE_FULL; f += 331) {
        const uint8_t buttons = uint8_t(f % 8);
        host_mouse_send(pc_clock_us(), PcMouseReport{uint16_t(f), uint16_t(PC_MOUSE_FULL - f), buttons});
        // The 2 ms pause lets the report arrive before the read and keeps the recorded events
        // apart, which the replay's timing relies on.
        pc_wait_us(2000);
        int16_t x, y;
        held.push_back(mouse_read(&x, &y));
        seen.push_back({x, y});
    }
    host_joystick_send(pc_clock_us(), 1, PcJoystick{true, -1234, 32767, 2});
    pc_wait_us(2000);
    ASSERT_TRUE(host_key_record_close(pc_clock_us(), &error)) << error;

    std::vector<HostKeyEvent> events;
    std::ifstream in(dir + "/keys");
    ASSERT_TRUE(host_key_script_parse(in, "keys", &events, &error)) << error;
    // One event for each mouse report, and one for the joystick sent after them.
    ASSERT_EQ(events.size(), seen.size() + 1);
    power_on(PcConfig{});
    ASSERT_EQ(mouse_reset(), 3);
    host_key_script_send(events);
    for (size_t i = 0; i < seen.size(); ++i) {
        // Reads 500 us after event i, well before the next one 2 ms later. With an event at 4000
        // and the clock at 2500, the wait is 2000.
        pc_wait_us(events[i].at_us - pc_clock_us() + 500);
        int16_t x, y;
        EXPECT_EQ(mouse_read(&x, &y), held[i]) << i;
        EXPECT_EQ(x, seen[i].first) << i;
        EXPECT_EQ(y, seen[i].second) << i;
    }
    // The joystick event lies 2 ms after the last mouse report; this wait ends about 3.5 ms after
    // that report.
    pc_wait_us(3000);
    EXPECT_EQ(joy_detect(), JOY_STICK_B);
    EXPECT_EQ(joy_buttons(), JOY_B_BUTTON_2);
    std::filesystem::remove_all(dir);
}

}  // namespace
