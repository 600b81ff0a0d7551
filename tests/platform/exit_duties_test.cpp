// The exit duties both machines keep: the last added runs first, each once,
// one dropped not at all, and the stand-in's pc_exit runs them before the
// process ends.
#include <gtest/gtest.h>

#include <string>

#include "platform/common/exit_duties.h"
#include "platform/pc.h"
#include "tests/support/machine_fixture.h"

namespace {

std::string ran;
void duty_a() { ran += "a"; }
void duty_b() { ran += "b"; }
void duty_c() { ran += "c"; }
void duty_says() { std::fputs("the duty ran\n", stderr); }

class ExitDutiesTest : public MachineTest {};

TEST_F(ExitDutiesTest, TheLastAddedRunsFirstAndEachOnce) {
    ran.clear();
    pc_exit_duty_add(duty_a);
    pc_exit_duty_add(duty_b);
    pc_exit_duty_add(duty_a);  // already there
    pc_exit_duty_add(duty_c);
    pc_exit_duty_drop(duty_b);
    pc_exit_duties_run();
    EXPECT_EQ(ran, "ca");
    pc_exit_duties_run();
    EXPECT_EQ(ran, "ca") << "run once only";
}

TEST_F(ExitDutiesTest, ThePowerOnForgetsThemAndPcExitRunsThem) {
    ran.clear();
    pc_exit_duty_add(duty_a);
    pc_power_on(PcConfig{});
    pc_exit_duties_run();
    EXPECT_EQ(ran, "");
    EXPECT_EXIT(
        {
            pc_exit_duty_add(duty_says);
            pc_exit(7);
        },
        ::testing::ExitedWithCode(7), "the duty ran");
}

}  // namespace
