#include <cmath>
#include <initializer_list>

#include "assets/art.h"
#include "assets/art_palette.h"

namespace {

// The mallet about the grip, in its own frame: u runs from the grip along
// the handle to the head, v across it (towards the striking face at v > 0).
struct MalletPose {
    float grip_x, grip_y;  // in the picture
    float angle;           // direction of u, radians, screen axes (y down)
};

constexpr float HANDLE_LEN = 16.0f;
constexpr float HANDLE_HALF = 1.6f;
constexpr float HEAD_DEPTH = 13.0f;  // along u
constexpr float HEAD_HALF = 10.0f;   // along v, each side of the handle
constexpr float BAND = 2.5f;         // metal band at each face

// By strike frame: raised and tilted back (the picture is drawn 30 pixels
// to the right of the others), swinging down, landed flat with its face just
// above the middle of the opening, where a target that is up has its head.
// On screen the head moves left and down.
constexpr MalletPose poses[] = {
    {12.0f, 31.0f, -1.25f},
    {36.0f, 30.0f, -2.1f},
    {39.5f, 22.5f, 3.1416f},
};

void paint_pixel(Canvas* c, int x, int y, const MalletPose& p) {
    float dx = float(x) + 0.5f - p.grip_x, dy = float(y) + 0.5f - p.grip_y;
    float ux = std::cos(p.angle), uy = std::sin(p.angle);
    // v is u turned a quarter turn clockwise on screen.
    float vx = -uy, vy = ux;
    float u = dx * ux + dy * uy;
    float v = -(dx * vx + dy * vy);
    if (u >= HANDLE_LEN && u <= HANDLE_LEN + HEAD_DEPTH && std::fabs(v) <= HEAD_HALF) {
        // A barrel: round across u, lit on the side facing up-left.
        float across = (u - HANDLE_LEN) / HEAD_DEPTH * 2.0f - 1.0f;  // -1..1
        float light = -(across * (ux * -0.6f + uy * -0.8f));
        float round = std::sqrt(std::fmax(0.0f, 1.0f - across * across));
        float shade = 0.25f + 0.45f * round + 0.35f * light;
        bool band = std::fabs(v) > HEAD_HALF - BAND;
        bool face = std::fabs(v) > HEAD_HALF - 0.8f;
        if (band) {
            int k = int(std::fmin(std::fmax(shade, 0.0f), 0.99f) * 6.0f);
            canvas_put(c, x, y, uint8_t(COL_METAL + (face ? k / 2 : k)));
        } else {
            int k = int(std::fmin(std::fmax(shade, 0.0f), 0.99f) * 10.0f);
            canvas_put(c, x, y, uint8_t(COL_RED + k));
        }
        return;
    }
    if (u >= -1.0f && u < HANDLE_LEN && std::fabs(v) <= HANDLE_HALF) {
        float side = v / HANDLE_HALF;  // -1..1 across the handle
        int k = int((0.55f - side * 0.4f) * 5.99f);
        if (u < 7.0f) k = k / 2;  // the worn grip
        canvas_put(c, x, y, uint8_t(COL_HANDLE + (k < 0 ? 0 : k > 5 ? 5 : k)));
    }
}

// Speed lines behind the head of the moving mallet.
void paint_swish(Canvas* c) {
    for (float a = -2.9f; a < -1.9f; a += 0.02f) {
        for (float r : {27.0f, 31.0f}) {
            int x = int(36.0f + r * std::cos(a)), y = int(30.0f + r * std::sin(a));
            if (canvas_get(c, x, y) == 0) canvas_put(c, x, y, COL_WHITE);
        }
    }
}

}  // namespace

void art_strike(Canvas* c, int frame) {
    canvas_init(c, STRIKE_W, STRIKE_H, 0);
    const MalletPose& p = poses[frame];
    for (int y = 0; y < STRIKE_H; ++y) {
        for (int x = 0; x < STRIKE_W; ++x) paint_pixel(c, x, y, p);
    }
    canvas_outline(c, COL_INK);
    if (frame == 1) paint_swish(c);
}
