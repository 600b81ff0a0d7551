// The game's character, a round burrowing critter: the shared parts of its
// pictures (face, ears, paws), painted onto a canvas around a head centre.
#pragma once

#include "assets/canvas.h"

enum class Eyes { open, wide, shut, dizzy, wink, closed };
enum class Mouth { smile, grin, open, tongue, ooh };

struct Face {
    float cx, cy;  // centre of the head
    float scale;   // 1 = the target's head
    Eyes eyes;
    Mouth mouth;
};

// Head (a shaded ball of fur) with ears, eyes, nose, cheeks and mouth.
void critter_head(Canvas* c, float cx, float cy, float rx, float ry);
void critter_ears(Canvas* c, float cx, float cy, float spread, float r);
void critter_face(Canvas* c, const Face& f);
// A shaded fur ball with a lighter belly patch.
void critter_body(Canvas* c, float cx, float cy, float rx, float ry);
void critter_paw(Canvas* c, float cx, float cy, float r);
// A thick limb from (x0, y0) to (x1, y1) ending in a paw.
void critter_arm(Canvas* c, float x0, float y0, float x1, float y1);
// A five-pointed yellow star.
void art_star(Canvas* c, float cx, float cy, float r);
