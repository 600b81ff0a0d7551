// The joysticks through the stand-in's game port: counts that follow the
// stick's place by the machine clock, the calibration that turns them into
// positions, the buttons, and "no joystick" when nothing is plugged in.
#include <gtest/gtest.h>

#include "input/joystick.h"
#include "tests/support/machine_fixture.h"

namespace {

// Plugs simulated sticks in, moves them and checks what the joystick calls return. SetUp clears
// joy_calibration, a global that would otherwise carry one test's limits into the next. stick_a
// replaces stick A's whole state, so a call without buttons also releases them; stick B is sent
// directly as index 1.
class JoystickTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        joy_calibration = JoyCalibration{};
    }
    static void stick_a(int16_t x, int16_t y, uint8_t buttons = 0) {
        pc_joystick_send(0, 0, PcJoystick{true, x, y, buttons});
    }
};

TEST_F(JoystickTest, NothingPluggedInIsNoJoystick) {
    EXPECT_EQ(joy_detect(), 0);
    uint16_t counts[JOY_AXES];
    EXPECT_EQ(joy_read_axes(counts), 0);
    for (uint16_t c : counts) EXPECT_EQ(c, JOY_NO_AXIS);
    EXPECT_EQ(joy_buttons(), 0);
    // A read that finds no axis must still come back with interrupts on.
    EXPECT_TRUE(pc_interrupts_enabled());
}

TEST_F(JoystickTest, EachStickIsFoundOnItsOwn) {
    stick_a(0, 0);
    EXPECT_EQ(joy_detect(), JOY_STICK_A);
    pc_joystick_send(0, 1, PcJoystick{true, 0, 0, 0});
    EXPECT_EQ(joy_detect(), JOY_STICK_A | JOY_STICK_B);
    // Unplugging A has to show in the very next call, so detection must look afresh each time.
    pc_joystick_send(0, 0, PcJoystick{false, 0, 0, 0});
    EXPECT_EQ(joy_detect(), JOY_STICK_B);
}

// The count grows with the stick's travel; across is axis 0, down axis 1.
TEST_F(JoystickTest, CountsFollowTheStick) {
    uint16_t left[JOY_AXES], middle[JOY_AXES], right[JOY_AXES];
    // Far left and fully down, so X gives its smallest count here and Y its largest.
    stick_a(-32768, 32767);
    EXPECT_EQ(joy_read_axes(left), 0x03);
    stick_a(0, 0);
    joy_read_axes(middle);
    stick_a(32767, -32768);
    joy_read_axes(right);
    EXPECT_LT(left[JOY_A_X], middle[JOY_A_X]);
    EXPECT_LT(middle[JOY_A_X], right[JOY_A_X]);
    EXPECT_GT(left[JOY_A_Y], middle[JOY_A_Y]);
    EXPECT_GT(middle[JOY_A_Y], right[JOY_A_Y]);
    EXPECT_GT(right[JOY_A_X], 4 * left[JOY_A_X]);  // 24 us against 1.1 ms
    EXPECT_EQ(left[JOY_B_X], JOY_NO_AXIS);
}

TEST_F(JoystickTest, CalibrationGivesPositionsFromTheLimits) {
    stick_a(0, 0);
    joy_calibrate_centre();
    stick_a(-32768, -32768);
    joy_calibrate_limits();
    stick_a(32767, 32767);
    // Each limits call must keep what the earlier one found: this corner supplies the upper ends,
    // the previous one the lower, and -100 and 100 need both.
    joy_calibrate_limits();
    struct Case { int16_t place; int16_t position; };
    for (Case c : {Case{-32768, -100}, Case{0, 0}, Case{32767, 100}, Case{16384, 50}, Case{-16384, -50}}) {
        stick_a(c.place, 0);
        uint16_t counts[JOY_AXES];
        joy_read_axes(counts);
        EXPECT_NEAR(joy_position(JOY_A_X, counts[JOY_A_X]), c.position, 2) << c.place;
        EXPECT_NEAR(joy_position(JOY_A_Y, counts[JOY_A_Y]), 0, 2) << c.place;
        // An axis with no stick reads JOY_NO_AXIS, which must come out as centred and not as a far
        // limit.
        EXPECT_EQ(joy_position(JOY_B_X, counts[JOY_B_X]), 0);
    }
}

TEST_F(JoystickTest, ButtonsReadAsTheyAreHeld) {
    stick_a(0, 0, 0x01);
    EXPECT_EQ(joy_buttons(), JOY_A_BUTTON_1);
    pc_joystick_send(0, 1, PcJoystick{true, 0, 0, 0x02});
    EXPECT_EQ(joy_buttons(), JOY_A_BUTTON_1 | JOY_B_BUTTON_2);
    stick_a(0, 0, 0);
    EXPECT_EQ(joy_buttons(), JOY_B_BUTTON_2);
}

}  // namespace
