#include "assets/art.h"
#include "assets/art_palette.h"
#include "assets/critter.h"

namespace {

// The critter standing in its hole; dy moves it down, squash flattens the
// head (as under the mallet).
void paint_critter(Canvas* c, float dy, float squash, Eyes eyes, Mouth mouth) {
    const float cx = 19.0f;
    float head_y = 17.0f + dy + squash * 2.0f;
    critter_body(c, cx, 29.0f + dy, 15.0f, 11.0f);
    critter_ears(c, cx, head_y - 7.0f + squash, 11.0f, 3.3f);
    critter_head(c, cx, head_y, 13.5f + squash, 9.5f - squash);
    critter_face(c, Face{cx, head_y, 1.0f, eyes, mouth});
    // Paws on the rim of the hole.
    critter_paw(c, 6.0f, 28.5f + dy, 3.2f);
    critter_paw(c, 32.0f, 28.5f + dy, 3.2f);
}

}  // namespace

void art_target(Canvas* c, TargetPose pose) {
    switch (pose) {
    case TargetPose::up:
        canvas_init(c, TARGET_W, TARGET_H, 0);
        paint_critter(c, 0.0f, 0.0f, Eyes::open, Mouth::smile);
        break;
    case TargetPose::hit:
        // Drawn 4 rows higher than the others: the critter sits 4 rows lower
        // in the picture, so it stays put while stars burst above it.
        canvas_init(c, TARGET_W, TARGET_HIT_H, 0);
        paint_critter(c, 4.0f, 1.5f, Eyes::shut, Mouth::open);
        break;
    case TargetPose::sinking:
        canvas_init(c, TARGET_W, TARGET_H, 0);
        paint_critter(c, 0.0f, 0.5f, Eyes::dizzy, Mouth::tongue);
        break;
    }
    canvas_outline(c, COL_INK);
    int first_row = pose == TargetPose::hit ? 0 : TARGET_CLEAR_ROWS;
    canvas_fill_rect(c, 0, 0, c->w - 1, first_row - 1, 0);
    if (pose == TargetPose::hit) {
        // Kept below the top rows: over a top-row hole these would cover
        // the clock.
        art_star(c, 5.0f, 13.0f, 4.2f);
        art_star(c, 33.5f, 12.5f, 3.8f);
        art_star(c, 19.5f, 11.5f, 2.9f);
    }
    if (pose == TargetPose::sinking) {
        art_star(c, 31.0f, 10.5f, 3.0f);
    }
}
