// An SDL virtual joystick, as the window's poll hands it to the machine: the
// library's reading of the game port follows its axes and buttons, and
// pulling it out leaves no joystick.
#include <SDL.h>
#include <gtest/gtest.h>

#include "host/window/sdl_joystick.h"
#include "input/joystick.h"
#include "tests/support/machine_fixture.h"

namespace {

class SdlJoystickTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_TRUE(host_sdl_joystick_open()) << SDL_GetError();
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
        ASSERT_GE(device_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        host_sdl_joystick_close();
    }
    // Sets the stick, lets the poll see it and reads the port.
    void hold(int16_t x, int16_t y, bool button_1, uint16_t counts[JOY_AXES]) {
        SDL_JoystickSetVirtualAxis(joystick_, 0, x);
        SDL_JoystickSetVirtualAxis(joystick_, 1, y);
        SDL_JoystickSetVirtualButton(joystick_, 0, button_1 ? SDL_PRESSED : SDL_RELEASED);
        host_sdl_joystick_poll(pc_clock_us());
        pc_wait_us(1000);
        joy_read_axes(counts);
    }
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlJoystickTest, TheProgramsReadingFollowsTheStick) {
    uint16_t left[JOY_AXES], right[JOY_AXES];
    hold(-32768, 0, false, left);
    EXPECT_EQ(joy_detect(), JOY_STICK_A);
    EXPECT_EQ(joy_buttons(), 0);
    hold(32767, 0, true, right);
    EXPECT_EQ(joy_buttons(), JOY_A_BUTTON_1);
    EXPECT_GT(right[JOY_A_X], left[JOY_A_X] + 1000);
    EXPECT_NEAR(right[JOY_A_Y], left[JOY_A_Y], 2);

    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(device_);
    device_ = -1;
    host_sdl_joystick_poll(pc_clock_us());
    pc_wait_us(1000);
    EXPECT_EQ(joy_detect(), 0);
}

}  // namespace
