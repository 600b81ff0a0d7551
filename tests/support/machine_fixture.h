// A fresh stand-in PC for every test: virtual clock, default heap, no host.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/standin/machine.h"

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { power_on(PcConfig{}); }
    static void power_on(const PcConfig& config);
    // The picture the scan-out makes of the display now, 0xRRGGBB a pixel.
    struct ScanOutPicture {
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        uint32_t at(int x, int y) const { return px[size_t(y * w + x)]; }
    };
    static ScanOutPicture scan_out_picture();
    // The display's timing and size as the CRTC makes them.
    static PcDisplay crtc_display();
};
