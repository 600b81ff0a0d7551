#include "display/screen.h"
#include "draw/blit.h"
#include "game/game.h"
#include "game/holes.h"
#include "game/state.h"
#include "palette/palette.h"
#include "system/keyboard.h"
#include "system/utilities.h"

namespace {

struct Opening {
    int16_t column;   // left edge of the figure
    int16_t row;      // top edge of the figure
    int16_t step;     // change of the row at the next bounce step
    int16_t picture;  // bouncing picture, 25-28
    int16_t page;     // draw page, 0 or 1
    bool fade_pending;
};

constexpr int16_t BOUNCE_TOP_STEP = 10;
constexpr int16_t BOUNCE_RESTART_STEP = -11;
constexpr int16_t MOVE_OFF_COLUMN = 170;
constexpr int16_t FALL_LAST_ROW = 187;
constexpr uint16_t GESTURE_MS = 100;
constexpr uint8_t FADE_STEP = 10;

constexpr int16_t gestures[] = {27, 30, 29, 31, 27, 30, 29};

void begin_frame(const Opening& o) {
    if (key_held[SCAN_ESC]) game_end();
    game_restore_page(o.page);
    holes_draw();
}

void draw_figure(const Opening& o, int16_t picture) {
    spr_draw(o.column, o.row, &game_sprites[picture], 0);
}

// The fade-in follows the first frame shown, which is phase 1's first frame;
// when Space is already held as the opening begins, phase 1 shows none and
// the first gesture frame fades in instead, so the colours still come up.
void end_frame(Opening& o) {
    scr_show_page(screen.page_rows[o.page][0]);
    if (o.fade_pending) {
        pal_fade_in(0, 255, FADE_STEP);
        o.fade_pending = false;
    }
    o.page = int16_t(1 - o.page);
}

void bounce(Opening& o) {
    while (!key_held[SCAN_SPACE]) {
        begin_frame(o);
        draw_figure(o, o.picture);
        if (o.picture == SPR_FIGURE_BOUNCE) {
            o.step += 1;
            o.row += o.step;
            if (o.step == BOUNCE_TOP_STEP) o.step = BOUNCE_RESTART_STEP;
        }
        o.picture += 1;
        if (o.picture == SPR_FIGURE_BOUNCE + 4) o.picture = SPR_FIGURE_BOUNCE;
        end_frame(o);
    }
}

void gesture(Opening& o) {
    for (int16_t picture : gestures) {
        begin_frame(o);
        draw_figure(o, picture);
        sys_wait_ms(GESTURE_MS);
        end_frame(o);
    }
}

void move_off(Opening& o) {
    while (o.column < MOVE_OFF_COLUMN) {
        begin_frame(o);
        o.row += 2;
        draw_figure(o, SPR_FIGURE_FALL);
        end_frame(o);
        o.column += 1;
    }
}

void fall(Opening& o) {
    while (o.row <= FALL_LAST_ROW) {
        begin_frame(o);
        draw_figure(o, SPR_FIGURE_FALL);
        end_frame(o);
        o.row += 2;
    }
}

}  // namespace

void game_opening() {
    Opening o = {140, 100, -10, SPR_FIGURE_BOUNCE, 1, true};
    pal_scale_range(0, 255, 0);
    bounce(o);
    gesture(o);
    move_off(o);
    fall(o);
}
