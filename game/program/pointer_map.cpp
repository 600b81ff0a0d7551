/*
 * Turns a point of the picture into key presses: among the holes whose reach holds the point, the
 * one whose middle lies nearest wins, the lower index on a tie.
 */
#include "game/program/pointer_map.h"

#include "game/holes.h"

namespace {

// A hole's reach: its front picture and the target that rises above it.
constexpr int REACH_W = 46;
constexpr int REACH_ABOVE = 30;
constexpr int REACH_BELOW = 16;
constexpr HostKey SPACE = {0x39, false};

}  // namespace

bool game_pointer_key(int x, int y, HostKey* out) {
    int best = -1;
    long best_distance = 0;
    for (int i = 0; i < HOLE_COUNT; ++i) {
        int hx = hole_x(i), hy = hole_y(i);
        if (x < hx || x >= hx + REACH_W || y < hy - REACH_ABOVE || y >= hy + REACH_BELOW) continue;
        // The reach runs from hy - 30 to hy + 16, so its middle is (30 - 16) / 2 = 7 above hy.
        long dx = x - (hx + REACH_W / 2), dy = y - (hy - (REACH_ABOVE - REACH_BELOW) / 2);
        long distance = dx * dx + dy * dy;
        if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    if (best < 0) return false;
    *out = HostKey{hole_key(best), false};
    return true;
}

int game_pointer_keys(int x, int y, HostKey out[HOST_POINTER_KEYS]) {
    int n = game_pointer_key(x, y, &out[0]) ? 1 : 0;
    // Without a hole n is 0, and Space takes out[0].
    out[n++] = SPACE;
    return n;
}
