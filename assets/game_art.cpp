/*
 * Sends each bank index to the painter for that sprite. The tests run in ascending order and each
 * relies on the earlier ones having failed, so their order matters; the last branch takes whatever
 * remains.
 */
#include "assets/game_art.h"

#include "assets/art.h"
#include "game/holes.h"
#include "game/state.h"

void art_sprite(int index, const Canvas* field, Canvas* out) {
    if (index <= SPR_STRIKE_FIRST) {
        art_strike(out, SPR_STRIKE_FIRST - index);  // sprite 2 is strike frame 0
    } else if (index < SPR_TARGET) {
        // Sets the hole positions before one is read.
        holes_reset();
        const Hole& h = holes[index - SPR_HOLE_FRONT];
        art_hole_front(field, h.x, h.y, out);
    } else if (index == SPR_TARGET) {
        art_target(out, TargetPose::up);
    } else if (index == SPR_TARGET_HIT) {
        art_target(out, TargetPose::hit);
    } else if (index == SPR_TARGET_SINKING) {
        art_target(out, TargetPose::sinking);
    } else if (index < SPR_FIGURE_BOUNCE) {
        art_digit(out, index - SPR_DIGIT);
    } else {
        art_figure(out, index - SPR_FIGURE_BOUNCE);
    }
}
