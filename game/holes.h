// The rules: nine holes whose targets pop up, rise, stay and sink; the strike
// aimed at a hole; the hit test and scoring; the colour cycling; the drawing
// of targets, hole fronts and strike. Every duration is counted in frames.
#pragma once

#include <cstdint>

enum HoleState : int16_t {
    HOLE_DOWN = 0,
    HOLE_RISING = 1,
    HOLE_UP = 2,
    HOLE_SINKING = 3,
};

struct Hole {
    int16_t x;              // left edge of the hole-front picture
    int16_t y;              // top edge of the hole-front picture
    int16_t target_y;       // top edge of the target picture; y when fully down
    int16_t hold_count;     // frames counted while up
    int16_t hold_time;      // frames to stay up: 1-30 from a pop-up, 10 after a hit
    int16_t state;          // a HoleState
    int16_t target_sprite;  // SPR_TARGET, SPR_TARGET_HIT or SPR_TARGET_SINKING
    int16_t speed;          // last step of the rise or sink, in pixels
};

constexpr int HOLE_COUNT = 9;

extern Hole holes[HOLE_COUNT];
extern int16_t strike_active;  // 1 while a strike is under way
extern int16_t strike_hole;    // 0-8
extern int16_t strike_frame;   // picture step 0, 1, 2 (3 once ended)
extern int16_t strike_ticks;   // frames since strike_frame last changed
extern int16_t colour_ticks;   // frames since the last colour rotation, 0-2

// The scan code of the keypad key that strikes hole (0-8).
uint8_t hole_key(int hole);
// The top-left corner of hole's front picture, where holes_reset puts it.
int16_t hole_x(int hole);
int16_t hole_y(int hole);

// Holes, strike and cycling back to their start values.
void holes_reset();

// target_pop_up, targets_rise, targets_hold, targets_sink, in this order.
void targets_update();
void target_pop_up();
void targets_rise();
void targets_hold();
void targets_sink();

// Starts a strike on hole unless one is under way (the key is then ignored).
void strike_start(int16_t hole);
// strike_start for each hole whose key is held in key_held, in hole order.
void strikes_from_keys();
// The hit test, in the two frames that show the strike's last picture.
void strike_resolve();
void strike_advance();
// Every third call rotates the two cycled colour runs of the work palette.
void colour_tick();
// Targets and hole fronts in hole order, then the strike on top.
void holes_draw();
