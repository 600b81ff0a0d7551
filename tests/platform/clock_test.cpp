// The machine clock: virtual time that moves only when the program waits or
// spends bus time, and repeats exactly; real time that follows the wall; and
// the watchdog on machine time.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

using ClockTest = PlatformTest;

std::vector<std::string> trace;
void note(const char* what) { trace.push_back(std::string(what) + " " + std::to_string(pc_clock_us())); }
void tick_isr() { note("tick"); }
void key_isr() {
    note(pc_in8(0x60) & 0x80 ? "break" : "make");
    pc_out8(0x20, 0x20);
}

// A small program of the kind the system is: handlers of its own, page
// flips, palette uploads, BIOS waits and key reads, with keys arriving
// meanwhile.
std::vector<std::string> run_program() {
    trace.clear();
    pc_power_on(PcConfig{});
    pc_set_vector(0x1C, tick_isr);
    PcIsr bios_keyboard = pc_get_vector(9);
    pc_set_vector(9, key_isr);
    for (uint64_t t = 10'000; t < 250'000; t += 37'000) {
        pc_kbd_send(t, 0x48);
        pc_kbd_send(t + 9'000, 0xC8);
    }
    PcRegs r{0x0013, 0, 0, 0, false, false};
    pc_int86(0x10, &r);
    for (int frame = 0; frame < 20; ++frame) {
        pc_out16(0x3D4, uint16_t((frame % 4) * 0x3E << 8 | 0x0C));
        while ((pc_in8(0x3DA) & 0x09) == 0x09) {
        }
        while ((pc_in8(0x3DA) & 0x09) != 0x09) {
        }
        note("flip");
        pc_out8(0x3C8, 0);
        for (int i = 0; i < 768; ++i) pc_out8(0x3C9, uint8_t(i + frame));
        if (frame % 5 == 4) {
            r = PcRegs{0x8600, 0, 0, 3000, false, false};
            pc_int86(0x15, &r);
            note("waited");
        }
    }
    pc_set_vector(9, bios_keyboard);
    pc_kbd_send(pc_clock_us() + 5000, 0x1C);
    r = PcRegs{0x0000, 0, 0, 0, false, false};
    pc_int86(0x16, &r);
    note("key read");
    return trace;
}

TEST_F(ClockTest, SameProgramTwiceGivesTheSameTimes) {
    std::vector<std::string> first = run_program();
    std::vector<std::string> second = run_program();
    EXPECT_EQ(first, second);
    int ticks = 0, keys = 0, flips = 0;
    for (const std::string& e : first) {
        ticks += e.rfind("tick", 0) == 0;
        keys += e.rfind("make", 0) == 0 || e.rfind("break", 0) == 0;
        flips += e.rfind("flip", 0) == 0;
    }
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(keys, 14);
    EXPECT_EQ(flips, 20);
    EXPECT_EQ(first.back().substr(0, 8), "key read");
}

TEST_F(ClockTest, TimeMovesOnlyWithWaitsAndBusCycles) {
    for (uint32_t i = 0; i < 100'000; ++i) pc_poke8({0x2000, uint16_t(i)}, uint8_t(i));
    EXPECT_EQ(pc_clock_us(), 0u) << "memory accesses take no machine time";
    for (int i = 0; i < 1000; ++i) pc_out8(0x3C8, 0);
    EXPECT_EQ(pc_clock_us(), 1000 * PC_PORT_IO_NS / 1000);
    pc_wait_us(250);
    EXPECT_EQ(pc_clock_us(), 1000 * PC_PORT_IO_NS / 1000 + 250);
}

TEST_F(ClockTest, FullPaletteUploadOutlastsOneRetrace) {
    wait_next_retrace();
    pc_out8(0x3C8, 0);
    for (int i = 0; i < 768; ++i) pc_out8(0x3C9, 0);
    EXPECT_EQ(pc_in8(VGA_INPUT_STATUS_1) & VGA_STATUS_VRETRACE, 0);
}

TEST_F(ClockTest, RealTimeFollowsTheWallClock) {
    PcConfig config;
    config.clock = PcClockMode::real_time;
    power_on(config);
    auto from = std::chrono::steady_clock::now();
    pc_wait_us(30'000);
    double wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
    EXPECT_GE(pc_clock_us(), 30'000u);
    EXPECT_GE(wall_ms, 25.0) << "the machine may run only a little ahead of the wall";
    EXPECT_LT(wall_ms, 2000.0);
}

// A program busy for longer than the machine may fall behind (a stall of
// the host) does not make the machine's time jump: the wall gives way, and
// from then on the machine is paced as before. A recorded run therefore sees
// the same refreshes as its headless replay.
TEST_F(ClockTest, RealTimeStallMovesTheWallNotTheMachine) {
    PcConfig config;
    config.clock = PcClockMode::real_time;
    power_on(config);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    uint64_t before = pc_clock_us();
    pc_wait_us(1'000);
    EXPECT_EQ(pc_clock_us(), before + 1'000) << "machine time jumped after a stall";
    auto from = std::chrono::steady_clock::now();
    pc_wait_us(100'000);
    double wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
    EXPECT_GE(wall_ms, 40.0) << "after a stall the machine is paced by the wall again";
}

// Where the machine stands against the wall at each picture and each pump.
struct AgainstTheWall {
    uint64_t machine_us;
    double wall_us;
};
std::chrono::steady_clock::time_point wall_from;
std::vector<AgainstTheWall> pictures, pumps;
double wall_us_now() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall_from).count();
}
void picture_out(const PcFrame* frame) { pictures.push_back({frame->time_us, wall_us_now()}); }
void pumped(uint64_t time_us) { pumps.push_back({time_us, wall_us_now()}); }

// The picture of a refresh goes out as soon as it is made, and the machine
// then waits for the wall: a key found by the pump after it is never stamped
// with a time the wall has not reached, and the machine runs at most a
// refresh (and the slack) ahead.
TEST_F(ClockTest, RealTimeWaitsForTheWallBetweenPictureAndPump) {
    pictures.clear();
    pumps.clear();
    PcConfig config;
    config.clock = PcClockMode::real_time;
    wall_from = std::chrono::steady_clock::now();  // no later than the machine's own origin
    power_on(config);
    static PcHostHooks hooks{};
    hooks.present = picture_out;
    hooks.pump = pumped;
    pc_set_host(&hooks);
    pc_wait_us(300'000);
    pc_set_host(nullptr);
    ASSERT_GE(pictures.size(), 20u);
    ASSERT_GE(pumps.size(), pictures.size());
    for (const AgainstTheWall& p : pumps) {
        EXPECT_LE(double(p.machine_us), p.wall_us) << "a key pumped at " << p.machine_us << " us is stamped ahead of the wall";
    }
    const double most_ahead_us = double(PC_FRAME_NS) / 1000 + 3'000;
    for (const AgainstTheWall& p : pictures) {
        EXPECT_LE(double(p.machine_us) - p.wall_us, most_ahead_us) << "the picture of " << p.machine_us << " us";
    }
}

void say_exit(int status) { std::fprintf(stderr, "exit hook %d\n", status); }

TEST(ClockDeathTest, WatchdogEndsTheRunWithStatus3) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        PcConfig config;
        config.watchdog_us = 1'000'000;
        pc_power_on(config);
        static PcHostHooks hooks{};
        hooks.on_exit = say_exit;
        pc_set_host(&hooks);
        pc_wait_us(999'000);
        std::fprintf(stderr, "still running\n");
        pc_wait_us(10'000'000);
        std::fprintf(stderr, "not stopped\n");
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "still running\n.*time limit.*\n.*exit hook 3");
}

TEST(ClockDeathTest, WatchdogAlsoStopsAProgramPollingTheStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        PcConfig config;
        config.watchdog_us = 500'000;
        pc_power_on(config);
        for (;;) pc_in8(VGA_INPUT_STATUS_1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "time limit");
}

}  // namespace
