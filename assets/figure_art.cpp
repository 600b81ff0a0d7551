#include "assets/art.h"
#include "assets/art_palette.h"
#include "assets/critter.h"

namespace {

// One picture of the opening figure: the critter out of its hole, on its
// feet. Arm ends are given relative to the shoulders.
struct FigurePose {
    float squash;               // > 0 wider and lower, < 0 taller
    float left_x, left_y;       // end of the left arm
    float right_x, right_y;     // end of the right arm
    float feet_lift;            // feet drawn up (tucked)
    Eyes eyes;
    Mouth mouth;
};

constexpr FigurePose poses[] = {
    {1.5f, -4, 6, 4, 6, 0, Eyes::open, Mouth::smile},            // 25 landing, arms down
    {0.0f, -7, 0, 7, 0, 0, Eyes::open, Mouth::smile},            // 26 arms out
    {-1.5f, -6, -9, 6, -9, 1, Eyes::closed, Mouth::grin},        // 27 arms up, cheering
    {0.5f, -7, 0, 7, 0, 3, Eyes::open, Mouth::grin},             // 28 arms out, feet tucked
    {-0.5f, -5, -10, 6, -9, 0, Eyes::wide, Mouth::ooh},          // 29 falling, surprised
    {0.0f, -8, -3, 8, -3, 0, Eyes::wink, Mouth::grin},           // 30 ta-da
    {0.0f, -4, 6, 5, -10, 0, Eyes::open, Mouth::grin},           // 31 waving
};

void paint_figure(Canvas* c, const FigurePose& p) {
    const float cx = 16.0f;
    float body_y = 19.5f + p.squash * 0.5f;
    float head_y = 11.0f + p.squash * 1.2f;
    float feet_y = 29.0f - p.feet_lift;
    canvas_shade_ellipse(c, cx - 5.0f, feet_y, 3.6f, 2.2f, COL_FUR + 2, FUR_SHADES - 2);
    canvas_shade_ellipse(c, cx + 5.0f, feet_y, 3.6f, 2.2f, COL_FUR + 2, FUR_SHADES - 2);
    critter_body(c, cx, body_y, 9.0f + p.squash * 0.6f, 8.0f - p.squash * 0.4f);
    float sy = body_y - 3.0f;
    critter_arm(c, cx - 7.0f, sy, cx - 7.0f + p.left_x, sy + p.left_y);
    critter_arm(c, cx + 7.0f, sy, cx + 7.0f + p.right_x, sy + p.right_y);
    critter_ears(c, cx, head_y - 6.0f, 8.0f, 2.6f);
    critter_head(c, cx, head_y, 10.0f + p.squash * 0.6f, 7.5f - p.squash * 0.4f);
    critter_face(c, Face{cx, head_y + 0.5f, 0.72f, p.eyes, p.mouth});
}

}  // namespace

void art_figure(Canvas* c, int picture) {
    canvas_init(c, FIGURE_W, FIGURE_H, 0);
    paint_figure(c, poses[picture]);
    canvas_outline(c, COL_INK);
}
