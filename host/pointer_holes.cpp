#include "host/pointer_holes.h"

namespace {

struct HoleSpot {
    int x, y;       // top-left of the hole's front picture
    uint8_t code;   // its keypad key
};

// Keypad order: 7 8 9 / 4 5 6 / 1 2 3.
constexpr HoleSpot HOLES[9] = {
    {54, 109, 0x47}, {105, 109, 0x48}, {154, 108, 0x49},
    {67, 136, 0x4B}, {118, 136, 0x4C}, {167, 135, 0x4D},
    {77, 166, 0x4F}, {128, 166, 0x50}, {177, 165, 0x51},
};

// A hole's reach: its front picture and the target that rises above it.
constexpr int REACH_W = 46;
constexpr int REACH_ABOVE = 30;
constexpr int REACH_BELOW = 16;

}  // namespace

bool host_pointer_hole_key(int x, int y, HostKey* out) {
    int best = -1;
    long best_distance = 0;
    for (int i = 0; i < 9; ++i) {
        const HoleSpot& h = HOLES[i];
        if (x < h.x || x >= h.x + REACH_W || y < h.y - REACH_ABOVE || y >= h.y + REACH_BELOW) continue;
        long dx = x - (h.x + REACH_W / 2), dy = y - (h.y - (REACH_ABOVE - REACH_BELOW) / 2);
        long distance = dx * dx + dy * dy;
        if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    if (best < 0) return false;
    *out = HostKey{HOLES[best].code, false};
    return true;
}
