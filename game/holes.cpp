#include "game/holes.h"

#include <cstddef>
#include <utility>

#include "draw/blit.h"
#include "game/sound_effects.h"
#include "game/state.h"
#include "palette/palette.h"
#include "platform/pc.h"
#include "system/keyboard.h"

namespace {

struct HoleLayout {
    int16_t x;
    int16_t y;
    uint8_t key;  // keypad scan code: the keys sit where the holes do
};

constexpr HoleLayout hole_layout[HOLE_COUNT] = {
    {54, 109, 0x47},  {105, 109, 0x48}, {154, 108, 0x49},  // keypad 7 8 9
    {67, 136, 0x4B},  {118, 136, 0x4C}, {167, 135, 0x4D},  // keypad 4 5 6
    {77, 166, 0x4F},  {128, 166, 0x50}, {177, 165, 0x51},  // keypad 1 2 3
};

struct StrikePicture {
    int16_t sprite;
    int16_t dx;  // from the struck hole's x
    int16_t dy;  // from the struck hole's y
};

// By strike_frame: raised to the right, coming down, landing.
constexpr StrikePicture strike_pictures[] = {
    {SPR_STRIKE_FIRST, 35, -35},
    {SPR_STRIKE_MIDDLE, 5, -35},
    {SPR_STRIKE_LAST, 5, -35},
};
constexpr int16_t STRIKE_PICTURES = sizeof strike_pictures / sizeof strike_pictures[0];

constexpr int16_t STRIKE_TICKS_PER_PICTURE = 2;
constexpr int16_t STRIKE_HIT_FRAME = 2;
constexpr int16_t RISE_START_SPEED = 8;
constexpr int16_t SINK_END_SPEED = 7;
constexpr int16_t HIT_HOLD_FRAMES = 10;
constexpr int16_t HIT_PICTURE_RAISE = 4;
constexpr int16_t COLOUR_TICKS_PER_STEP = 3;
constexpr int16_t NO_MISS = -1;

// A miss found by strike_resolve (hole * 2 + 1 when too early), sounded by
// strike_advance: the strike's test comes between the retrace and the
// colour tick, where the frame has no time for a sound's start.
int16_t miss_pending = NO_MISS;

// One draw of the 15-bit generator scaled to 0..n-1, as r x n / 32768. Both
// are positive, so the quotient is a shift.
int16_t random_below(uint32_t n) { return int16_t(uint32_t(pc_rand()) * n >> 15); }

void target_rise(Hole& h) {
    if (h.state != HOLE_RISING) return;
    h.speed -= 1;
    h.target_y -= h.speed;
    if (h.speed == 0) h.state = HOLE_UP;
}

void target_hold(Hole& h) {
    if (h.state != HOLE_UP) return;
    h.hold_count += 1;
    if (h.hold_count != h.hold_time) return;
    h.target_sprite = h.target_sprite == SPR_TARGET_HIT ? SPR_TARGET_SINKING : SPR_TARGET;
    h.state = HOLE_SINKING;
}

void target_sink(Hole& h) {
    if (h.state != HOLE_SINKING) return;
    h.speed += 1;
    h.target_y += h.speed;
    if (h.speed == SINK_END_SPEED) h.state = HOLE_DOWN;
}

// A hole that is not down through the three steps, in their order.
[[gnu::noinline]] void target_step(Hole& h) {
    target_rise(h);
    target_hold(h);
    target_sink(h);
}

// The holes that are down (most holes, most frames) are passed over with one
// test each, the holes named as constants: this runs between the retrace and
// the colour tick.
template <std::size_t... I>
void targets_step(std::index_sequence<I...>) {
    ((holes[I].state != HOLE_DOWN ? target_step(holes[I]) : void()), ...);
}

// Whether any key of a hole is held: each key read once, or-ed together.
template <std::size_t... I>
bool any_hole_key_held(std::index_sequence<I...>) {
    return (key_held[hole_layout[I].key] | ...) != 0;
}

}  // namespace

Hole holes[HOLE_COUNT];
int16_t strike_active;
int16_t strike_hole;
int16_t strike_frame;
int16_t strike_ticks;
int16_t colour_ticks;

uint8_t hole_key(int hole) { return hole_layout[hole].key; }
int16_t hole_x(int hole) { return hole_layout[hole].x; }
int16_t hole_y(int hole) { return hole_layout[hole].y; }

void holes_reset() {
    for (int i = 0; i < HOLE_COUNT; ++i) {
        const HoleLayout& at = hole_layout[i];
        holes[i] = Hole{at.x, at.y, at.y, 0, 0, HOLE_DOWN, SPR_TARGET, 0};
    }
    strike_active = 0;
    strike_hole = 0;
    strike_frame = 0;
    strike_ticks = 0;
    colour_ticks = 0;
    miss_pending = NO_MISS;
}

// Each of the three steps after the pop-up changes only the hole it looks
// at, so one pass over the holes takes each hole through all three in
// their order: the same as three passes, in fewer instructions ahead of the
// colour tick.
void targets_update() {
    target_pop_up();
    targets_step(std::make_index_sequence<HOLE_COUNT>{});
}

// About one frame in eleven; a chosen hole that is busy loses the chance.
void target_pop_up() {
    if (random_below(11) != 3) return;
    Hole& h = holes[random_below(HOLE_COUNT)];
    if (h.state != HOLE_DOWN) return;
    h.state = HOLE_RISING;
    h.hold_time = int16_t(random_below(30) + 1);
    h.hold_count = 0;
    h.speed = RISE_START_SPEED;
    h.target_sprite = SPR_TARGET;
}

void targets_rise() {
    for (Hole& h : holes) target_rise(h);
}

void targets_hold() {
    for (Hole& h : holes) target_hold(h);
}

void targets_sink() {
    for (Hole& h : holes) target_sink(h);
}

// Once a strike is under way strike_start ignores every key, so the first
// held key in hole order is the only one that can start one. The keys are
// constants, tested one after another without a loop: this runs between
// the retrace and the colour tick.
template <std::size_t... I>
int16_t first_held_hole(std::index_sequence<I...>) {
    int16_t hole = -1;
    (void)((key_held[hole_layout[I].key] != 0 && (hole = int16_t(I), true)) || ...);
    return hole;
}

// Most frames no key is held: one or over the nine keys tells so.
void strikes_from_keys() {
    if (strike_active != 0 || !any_hole_key_held(std::make_index_sequence<HOLE_COUNT>{})) return;
    const int16_t hole = first_held_hole(std::make_index_sequence<HOLE_COUNT>{});
    if (hole >= 0) strike_start(hole);
}

void strike_start(int16_t hole) {
    if (strike_active != 0) return;
    strike_frame = 0;
    strike_hole = hole;
    strike_active = 1;
}

// A point at most once per appearance: the second test, and any later
// strike while the target stays up, finds it already marked as hit.
void strike_resolve() {
    if (strike_active != 1 || strike_frame != STRIKE_HIT_FRAME) return;
    Hole& h = holes[strike_hole];
    if (h.state != HOLE_UP) {
        h.target_sprite = SPR_TARGET;
        miss_pending = int16_t(strike_hole * 2 + (h.state == HOLE_RISING ? 1 : 0));
        return;
    }
    if (h.target_sprite != SPR_TARGET_HIT) {
        score += 1;
        sound_strike_scored();
        h.hold_time = HIT_HOLD_FRAMES;
        h.hold_count = 0;
    }
    h.target_sprite = SPR_TARGET_HIT;
}

void strike_advance() {
    if (miss_pending != NO_MISS) {
        sound_strike_missed(int16_t(miss_pending >> 1), (miss_pending & 1) != 0);
        miss_pending = NO_MISS;
    }
    if (strike_active != 1) return;
    strike_ticks += 1;
    if (strike_ticks != STRIKE_TICKS_PER_PICTURE) return;
    if (strike_frame == STRIKE_HIT_FRAME) strike_active = 0;
    strike_frame += 1;
    strike_ticks = 0;
}

void colour_tick() {
    colour_ticks += 1;
    if (colour_ticks != COLOUR_TICKS_PER_STEP) return;
    pal_rotate(249, 251, 0);
    pal_rotate(252, 254, 0);
    colour_ticks = 0;
}

void holes_draw() {
    for (int i = 0; i < HOLE_COUNT; ++i) {
        const Hole& h = holes[i];
        int16_t row = h.target_sprite == SPR_TARGET_HIT ? int16_t(h.target_y - HIT_PICTURE_RAISE)
                                                        : h.target_y;
        spr_draw(int16_t(h.x + 3), row, &game_sprites[h.target_sprite], 0);
        spr_draw(h.x, h.y, &game_sprites[SPR_HOLE_FRONT + i], 0);
    }
    if (strike_active != 1 || strike_frame < 0 || strike_frame >= STRIKE_PICTURES) return;
    const StrikePicture& p = strike_pictures[strike_frame];
    const Hole& h = holes[strike_hole];
    spr_draw(int16_t(h.x + p.dx), int16_t(h.y + p.dy), &game_sprites[p.sprite], 0);
}
