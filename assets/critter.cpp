/*
 * Builds a furry character out of shaded and flat ellipses, one body part per call. Each part
 * paints over what is already there, so the order of calls decides what lies in front: ears before
 * the head, the face after it. critter_face places eyes, cheeks, nose and mouth at offsets from
 * the head centre, multiplied by the face's scale. The canvas is neither cleared nor outlined
 * here; that is left to the caller.
 */
#include "assets/critter.h"

#include <cmath>

#include "assets/art_palette.h"

void critter_head(Canvas* c, float cx, float cy, float rx, float ry) {
    canvas_shade_ellipse(c, cx, cy, rx, ry, COL_FUR, FUR_SHADES);
}

// Drawn before the head, the ears have their inner edges covered by it.
void critter_ears(Canvas* c, float cx, float cy, float spread, float r) {
    for (int side = -1; side <= 1; side += 2) {
        float ex = cx + float(side) * spread;
        canvas_shade_ellipse(c, ex, cy, r, r, COL_FUR, FUR_SHADES);
        canvas_fill_ellipse(c, ex, cy + 0.3f, r * 0.5f, r * 0.5f, COL_PINK + 2);
    }
}

void critter_body(Canvas* c, float cx, float cy, float rx, float ry) {
    canvas_shade_ellipse(c, cx, cy, rx, ry, COL_FUR, FUR_SHADES);
    // The belly sits a quarter of the height radius lower. With ry = 8 its centre drops by 2 and
    // its own radius is 4.8, so it ends 6.8 below the body's centre and a rim of fur remains.
    canvas_shade_ellipse(c, cx + 0.5f, cy + ry * 0.25f, rx * 0.55f, ry * 0.6f, COL_BELLY, 4);
}

void critter_paw(Canvas* c, float cx, float cy, float r) {
    // Leaves out the three darkest fur shades but still ends on the brightest, so paws stand out
    // from the body.
    canvas_shade_ellipse(c, cx, cy, r * 1.15f, r, COL_FUR + 3, FUR_SHADES - 3);
    // Three claws along the bottom.
    for (int k = -1; k <= 1; ++k) {
        canvas_put(c, int(cx + float(k) * r * 0.6f), int(cy + r * 0.6f), COL_BELLY + 3);
    }
}

void critter_arm(Canvas* c, float x0, float y0, float x1, float y1) {
    float dx = x1 - x0, dy = y1 - y0;
    float len = std::sqrt(dx * dx + dy * dy);
    // Two steps a pixel leave no gaps between the discs: a length of 5 gives 11 steps of about
    // 0.45. The added 1 keeps the division below valid when both ends coincide.
    int steps = int(len * 2.0f) + 1;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / float(steps);
        canvas_fill_ellipse(c, x0 + dx * t, y0 + dy * t, 1.9f, 1.9f, COL_FUR + 6);
    }
    // The paw comes last, to cover the limb's round end.
    critter_paw(c, x1, y1, 2.4f);
}

namespace {

// side is -1 for the eye on the left of the picture and 1 for the one on the right; it mirrors the
// parts that are not symmetrical.
void eye(Canvas* c, float ex, float ey, float s, Eyes kind, int side) {
    int x = int(ex), y = int(ey);
    switch (kind) {
    case Eyes::open:
    case Eyes::wide: {
        float ry = (kind == Eyes::wide ? 4.6f : 4.0f) * s;
        canvas_fill_ellipse(c, ex, ey, 3.0f * s, ry, COL_EYE + 3);
        // The bright white is smaller and shifted up and left, which leaves a shaded rim at the
        // lower right.
        canvas_fill_ellipse(c, ex - 0.4f * s, ey - 0.4f * s, 2.6f * s, ry - 0.8f, COL_WHITE);
        float pr = kind == Eyes::wide ? 1.1f : 1.6f;
        // The pupils sit a little outward and below the middle, each with a white glint at its
        // upper left.
        float px = ex + float(side) * 0.6f * s, py = ey + 0.8f * s;
        canvas_fill_ellipse(c, px, py, pr * s, (pr + 0.5f) * s, COL_INK);
        canvas_put(c, int(px - 0.6f * s), int(py - 1.0f * s), COL_WHITE);
        break;
    }
    case Eyes::shut:  // squeezed: > <
        for (int k = 0; k < 4; ++k) {
            int tip = side < 0 ? x + 2 : x - 2;
            int back = side < 0 ? x - 2 : x + 2;
            // Over the four rows the offset from back runs 0, 2, 2, 0 towards the nose, so a left
            // eye starts at x - 2, x, x, x - 2. The second pixel thickens the stroke on the outer
            // side.
            int xx = back + (tip - back) * (k < 2 ? k : 3 - k) / 2;
            canvas_put(c, xx, y - 2 + k, COL_INK);
            canvas_put(c, xx + (side < 0 ? -1 : 1), y - 2 + k, COL_INK);
        }
        break;
    case Eyes::dizzy:  // a spiral
        canvas_fill_ellipse(c, ex, ey, 3.0f * s, 3.4f * s, COL_WHITE);
        // The radius grows with the angle to about 3 * s, the half-width of the white below it, in
        // a little under two turns.
        for (float a = 0; a < 11.0f; a += 0.25f) {
            float r = 0.28f * a * s;
            canvas_put(c, int(ex + r * std::cos(a * float(side))), int(ey + r * std::sin(a)), COL_INK);
        }
        break;
    case Eyes::wink:
    case Eyes::closed:  // a smiling arc
        for (int k = -2; k <= 2; ++k) {
            // The two end pixels drop one row, which bends the line into an arch.
            canvas_put(c, x + k, y + (k == -2 || k == 2 ? 1 : 0), COL_INK);
        }
        break;
    }
}

void mouth(Canvas* c, float mx, float my, float s, Mouth kind) {
    int x = int(mx), y = int(my);
    switch (kind) {
    case Mouth::smile:
        canvas_put(c, x - 3, y - 1, COL_INK);
        canvas_fill_rect(c, x - 2, y, x + 2, y, COL_INK);
        canvas_put(c, x + 3, y - 1, COL_INK);
        canvas_fill_rect(c, x - 1, y + 1, x, y + 2, COL_WHITE);  // two front teeth
        // A duller pixel on one tooth tells the two apart.
        canvas_put(c, x, y + 1, COL_EYE + 1);
        break;
    case Mouth::grin:
        canvas_fill_ellipse(c, mx, my, 3.6f * s, 2.4f * s, COL_INK);
        // Squares off the top of the oval, so the grin has a straight upper lip.
        canvas_fill_rect(c, x - 3, int(my - 2.0f * s), x + 2, int(my - 2.0f * s), COL_INK);
        canvas_fill_ellipse(c, mx, my + 1.0f * s, 2.0f * s, 1.0f * s, COL_PINK + 3);
        canvas_fill_rect(c, x - 1, int(my - 1.5f * s), x, int(my - 0.5f * s), COL_WHITE);
        break;
    case Mouth::open:
    case Mouth::ooh: {
        float r = kind == Mouth::ooh ? 1.7f : 2.4f;
        canvas_fill_ellipse(c, mx, my + 0.5f, r * s, (r + 0.6f) * s, COL_INK);
        // The pink lies low in the dark oval, leaving the upper part as the depth of the mouth.
        canvas_fill_ellipse(c, mx, my + 1.2f * s, r * 0.6f * s, r * 0.5f * s, COL_PINK + 2);
        break;
    }
    case Mouth::tongue:
        canvas_fill_rect(c, x - 3, y, x + 3, y, COL_INK);
        canvas_fill_ellipse(c, mx + 1.0f, my + 2.0f, 1.6f * s, 2.0f * s, COL_PINK + 4);
        canvas_put(c, x + 1, y + 1, COL_PINK + 1);
        break;
    }
}

}  // namespace

void critter_face(Canvas* c, const Face& f) {
    float s = f.scale;
    // A wink closes just the left eye; the right one is drawn open.
    Eyes left = f.eyes, right = f.eyes == Eyes::wink ? Eyes::open : f.eyes;
    eye(c, f.cx - 5.0f * s, f.cy - 1.0f * s, s, left, -1);
    eye(c, f.cx + 5.0f * s, f.cy - 1.0f * s, s, right, 1);
    // Cheeks, then the nose with its shine.
    canvas_fill_ellipse(c, f.cx - 9.0f * s, f.cy + 4.0f * s, 2.2f * s, 1.3f * s, COL_PINK + 3);
    canvas_fill_ellipse(c, f.cx + 9.0f * s, f.cy + 4.0f * s, 2.2f * s, 1.3f * s, COL_PINK + 3);
    canvas_shade_ellipse(c, f.cx, f.cy + 4.0f * s, 2.8f * s, 2.0f * s, COL_PINK, 6);
    // The mouth goes on last, so it stays whole where it meets the nose.
    mouth(c, f.cx, f.cy + 7.5f * s, s, f.mouth);
}

void art_star(Canvas* c, float cx, float cy, float r) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y) {
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy);
            // The quarter turn puts angle 0 straight up, where k is 1 and a point of the star
            // lies; k falls to 0 halfway to the next point. Adding 10 below keeps the fmod
            // argument positive for the negative angles.
            float a = std::atan2(dy, dx) + 1.5708f;
            // Radius of a five-pointed star at this angle.
            float k = std::fabs(std::fmod(a * 5.0f / 6.2832f + 10.0f, 1.0f) - 0.5f) * 2.0f;
            // The edge swings between 0.45 r in the notches and r at the points.
            float edge = r * (0.45f + 0.55f * k);
            if (d > edge) continue;
            canvas_put(c, x, y, d < edge * 0.45f ? COL_STAR + 3 : COL_STAR + 1);
        }
    }
}
