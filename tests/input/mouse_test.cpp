// The mouse through the stand-in's int 33h driver: reports from the front
// end at machine times become places, buttons, press and release counts
// with their places, and motion; without a driver every call is harmless.
#include <gtest/gtest.h>

#include "input/mouse.h"
#include "tests/support/machine_fixture.h"

namespace {

// A report at picture pixel (x, y) of 320 x 200, as the front ends make it.
PcMouseReport at(int x, int y, uint8_t buttons = 0) {
    return PcMouseReport{uint16_t(x * PC_MOUSE_FULL / 319), uint16_t(y * PC_MOUSE_FULL / 199), buttons};
}

class MouseTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_EQ(mouse_reset(), 3);
    }
    // Sends the report now and lets a millisecond of machine time pass.
    static void send(const PcMouseReport& r) {
        pc_mouse_send(pc_clock_us(), r);
        pc_wait_us(1000);
    }
};

TEST_F(MouseTest, ResetCentresAndThePointerGivesThePlace) {
    int16_t x = -1, y = -1;
    EXPECT_EQ(mouse_read(&x, &y), 0);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 100);
    struct Case { int x, y; };
    for (Case c : {Case{0, 0}, Case{319, 199}, Case{17, 150}, Case{250, 3}}) {
        send(at(c.x, c.y));
        mouse_read(&x, &y);
        EXPECT_NEAR(x, c.x, 1) << c.x << "," << c.y;
        EXPECT_NEAR(y, c.y, 1) << c.x << "," << c.y;
    }
}

TEST_F(MouseTest, RangeKeepsThePlaceInside) {
    mouse_set_range(100, 50, 40, 120);  // either order
    send(at(0, 0));
    int16_t x, y;
    mouse_read(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    send(at(319, 199));
    mouse_read(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 120);
    mouse_set_position(10, 10);
    mouse_read(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    mouse_set_position(70, 80);
    mouse_read(&x, &y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 80);
}

// Two quick clicks between two looks are both counted, each button on its
// own, with the place of the last; asking empties the count.
TEST_F(MouseTest, PressesAndReleasesAreCountedWithTheirPlaces) {
    send(at(30, 40, MOUSE_LEFT_DOWN));
    send(at(30, 40));
    send(at(200, 120, MOUSE_LEFT_DOWN | MOUSE_RIGHT_DOWN));
    int16_t x, y;
    EXPECT_EQ(mouse_read(&x, &y), MOUSE_LEFT_DOWN | MOUSE_RIGHT_DOWN);
    send(at(210, 130));
    EXPECT_EQ(mouse_read(&x, &y), 0);
    EXPECT_EQ(mouse_presses(MOUSE_LEFT, &x, &y), 2);
    EXPECT_NEAR(x, 200, 1);
    EXPECT_NEAR(y, 120, 1);
    EXPECT_EQ(mouse_presses(MOUSE_LEFT, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(mouse_presses(MOUSE_RIGHT, &x, &y), 1);
    EXPECT_NEAR(x, 200, 1);
    EXPECT_EQ(mouse_releases(MOUSE_LEFT, &x, &y), 2);
    EXPECT_NEAR(x, 210, 1);
    EXPECT_NEAR(y, 130, 1);
    EXPECT_EQ(mouse_releases(MOUSE_RIGHT, &x, &y), 1);
    EXPECT_EQ(mouse_releases(MOUSE_RIGHT, &x, &y), 0);
}

// A report takes effect at its own machine time, not before.
TEST_F(MouseTest, ReportsWaitForTheirTime) {
    pc_mouse_send(pc_clock_us() + 50000, at(10, 10, MOUSE_LEFT_DOWN));
    int16_t x, y;
    EXPECT_EQ(mouse_read(&x, &y), 0);
    EXPECT_EQ(x, 160);
    pc_wait_us(60000);
    EXPECT_EQ(mouse_read(&x, &y), MOUSE_LEFT_DOWN);
    EXPECT_NEAR(x, 10, 1);
}

// Motion goes on past the range's edge: 8 mickeys for 8 driver steps
// (4 pixels) across, 16 for 8 rows down.
TEST_F(MouseTest, MotionCountsMickeysBeyondTheRange) {
    send(at(100, 100));
    int16_t dx, dy;
    mouse_motion(&dx, &dy);
    mouse_set_range(0, 0, 100, 100);
    send(at(300, 50));
    mouse_motion(&dx, &dy);
    EXPECT_NEAR(dx, 400, 4);
    EXPECT_NEAR(dy, -100, 4);
    mouse_motion(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

// A program that never asks (the game, say) keeps no queue of the front
// end's reports: the driver takes each as it comes, counts and all.
TEST_F(MouseTest, ReportsAreTakenAsTheyComeWhetherAskedOrNot) {
    for (int i = 0; i < 1000; ++i) pc_mouse_send(pc_clock_us(), at(i % 320, 5, uint8_t(i & 1)));
    PcMouseState s;
    pc_mouse_state(&s);
    EXPECT_FALSE(s.reports_waiting);
    int16_t x, y;
    EXPECT_EQ(mouse_presses(MOUSE_LEFT, &x, &y), 500);
    EXPECT_NEAR(x, 999 % 320, 1);
}

TEST(MouseWithoutDriver, SaysSoAndEveryCallIsHarmless) {
    PcConfig config;
    config.mouse_driver = false;
    pc_power_on(config);
    pc_mouse_send(0, PcMouseReport{100, 100, 1});
    pc_wait_us(1000);
    EXPECT_EQ(mouse_reset(), 0);
    EXPECT_EQ(mouse_buttons, 0);
    int16_t x = 5, y = 5;
    mouse_set_range(0, 0, 10, 10);
    mouse_set_position(3, 3);
    EXPECT_EQ(mouse_read(&x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(mouse_presses(MOUSE_LEFT, &x, &y), 0);
    EXPECT_EQ(mouse_releases(MOUSE_RIGHT, &x, &y), 0);
    mouse_motion(&x, &y);
    EXPECT_EQ(x, 0);
    mouse_cursor_show();
    EXPECT_EQ(mouse_cursor_shown(), 0);
}

}  // namespace
