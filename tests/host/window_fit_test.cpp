// A window growing on the desktop (the inspector opening beside the
// picture) stays inside the desktop's room: it moves over as little as
// needed, and shrinks only where moving is not enough.
#include <gtest/gtest.h>

#include "host/window/window_fit.h"

namespace {

TEST(WindowFit, AGrowingWindowStaysInsideTheDesktop) {
    const HostWindowArea room{0, 30, 1280, 990};  // a panel at the top
    struct Case {
        const char* what;
        HostWindowArea wanted, want;
    };
    const Case cases[] = {
        {"room enough: stays", {100, 100, 960, 720}, {100, 100, 960, 720}},
        {"past the right edge: moves left", {320, 100, 1200, 720}, {80, 100, 1200, 720}},
        {"wider than the desktop: shrinks to it", {100, 100, 1500, 720}, {0, 100, 1280, 720}},
        {"past the bottom: moves up", {0, 500, 800, 720}, {0, 300, 800, 720}},
        {"above the panel: moves down", {0, 0, 800, 600}, {0, 30, 800, 600}},
        {"higher than the room: as high as it", {10, 40, 800, 1200}, {10, 30, 800, 990}},
    };
    for (const Case& c : cases) {
        HostWindowArea got = host_window_fit(c.wanted, room);
        EXPECT_EQ(got.x, c.want.x) << c.what;
        EXPECT_EQ(got.y, c.want.y) << c.what;
        EXPECT_EQ(got.w, c.want.w) << c.what;
        EXPECT_EQ(got.h, c.want.h) << c.what;
    }
}

}  // namespace
