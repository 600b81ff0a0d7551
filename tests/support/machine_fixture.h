// A fresh stand-in PC for every test: virtual clock, default heap, no host.
#pragma once

#include <gtest/gtest.h>

#include "platform/standin/machine.h"

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { power_on(PcConfig{}); }
    static void power_on(const PcConfig& config);
};
