// The window's mouse and fingers as the machine's mouse: a window point
// becomes its pixel of the picture wherever the picture lies, the picture's
// edge stops the pointer, a finger is the left button, touches that SDL
// also sends as a mouse are left out, and losing the focus lets go.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/window/window_mouse.h"
#include "input/mouse.h"
#include "tests/support/machine_fixture.h"

namespace {

// The picture at 100, 50 in the window, 640 x 400: two window pixels a pixel.
constexpr SDL_Rect PICTURE = {100, 50, 640, 400};

class WindowMouseTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_EQ(mouse_reset(), 3);
    }
    static void event(const SDL_Event& e) {
        host_window_mouse_event(e, PICTURE, pc_clock_us());
        pc_wait_us(1000);
    }
    static void motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        event(e);
    }
    static void button(int x, int y, Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = b;
        e.button.x = x;
        e.button.y = y;
        event(e);
    }
};

TEST_F(WindowMouseTest, WindowPointsBecomePixelsOfThePicture) {
    struct Case {
        int wx, wy, x, y;
    };
    for (Case c : {Case{100, 50, 0, 0}, Case{739, 449, 319, 199}, Case{221, 151, 60, 50}, Case{0, 0, 0, 0},
                   Case{900, 600, 319, 199}, Case{600, 20, 250, 0}}) {
        motion(c.wx, c.wy);
        int16_t x, y;
        mouse_read(&x, &y);
        EXPECT_NEAR(x, c.x, 1) << c.wx << "," << c.wy;
        EXPECT_NEAR(y, c.y, 1) << c.wx << "," << c.wy;
    }
}

TEST_F(WindowMouseTest, ButtonsAreHeldAndCountedAtTheirPlace) {
    button(221, 151, SDL_BUTTON_LEFT, true);
    int16_t x, y;
    EXPECT_EQ(mouse_read(&x, &y), MOUSE_LEFT_DOWN);
    button(601, 331, SDL_BUTTON_RIGHT, true);
    button(601, 331, SDL_BUTTON_MIDDLE, true);
    button(601, 331, SDL_BUTTON_X1, true);  // no such button on the PC's mouse
    EXPECT_EQ(mouse_read(&x, &y), MOUSE_LEFT_DOWN | MOUSE_RIGHT_DOWN | MOUSE_MIDDLE_DOWN);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    event(lost);
    EXPECT_EQ(mouse_read(&x, &y), 0);
    EXPECT_EQ(mouse_presses(MOUSE_LEFT, &x, &y), 1);
    EXPECT_NEAR(x, 60, 1);
    EXPECT_NEAR(y, 50, 1);
    EXPECT_EQ(mouse_releases(MOUSE_RIGHT, &x, &y), 1);
    EXPECT_NEAR(x, 250, 1);
    EXPECT_NEAR(y, 140, 1);
}

// SDL's mouse made of touches is left out: the fingers come as fingers.
TEST_F(WindowMouseTest, TouchMouseEventsAreLeftOut) {
    motion(221, 151);
    motion(700, 400, SDL_TOUCH_MOUSEID);
    int16_t x, y;
    mouse_read(&x, &y);
    EXPECT_NEAR(x, 60, 1);
}

TEST_F(WindowMouseTest, AFingerIsTheLeftButtonWhileItTouches) {
    // A window of SDL's dummy driver, which needs no display; the driver
    // the process had is its own again after.
    const char* had = SDL_getenv("SDL_VIDEODRIVER");
    const std::string driver = had ? had : "";
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (had) SDL_setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(started, 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("fingers", 0, 0, 840, 500, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Event e{};
    e.tfinger.windowID = SDL_GetWindowID(window);
    auto finger = [&](Uint32 type, float fx, float fy, SDL_FingerID id) {
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = fx;
        e.tfinger.y = fy;
        event(e);
    };
    finger(SDL_FINGERDOWN, 221.f / 840, 151.f / 500, 7);
    int16_t x, y;
    EXPECT_EQ(mouse_read(&x, &y), MOUSE_LEFT_DOWN);
    EXPECT_NEAR(x, 60, 1);
    finger(SDL_FINGERDOWN, 0.9f, 0.9f, 8);  // a second finger is not the mouse
    finger(SDL_FINGERMOTION, 601.f / 840, 331.f / 500, 7);
    EXPECT_EQ(mouse_read(&x, &y), MOUSE_LEFT_DOWN);
    EXPECT_NEAR(x, 250, 1);
    EXPECT_NEAR(y, 140, 1);
    finger(SDL_FINGERUP, 601.f / 840, 331.f / 500, 7);
    EXPECT_EQ(mouse_read(&x, &y), 0);
    EXPECT_EQ(mouse_presses(MOUSE_LEFT, &x, &y), 1);
    EXPECT_EQ(mouse_releases(MOUSE_LEFT, &x, &y), 1);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
