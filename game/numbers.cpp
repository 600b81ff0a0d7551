#include "game/numbers.h"

#include "draw/blit.h"
#include "game/game.h"
#include "game/sound_effects.h"
#include "game/state.h"
#include "platform/pc.h"

namespace {

constexpr int16_t DIGIT_PITCH = 8;

struct NumberLine {
    int16_t right;  // the last digit's left edge is right - 8
    int16_t row;
};

constexpr NumberLine BEST_LINE = {181, 39};
constexpr NumberLine SCORE_LINE = {181, 55};
constexpr NumberLine CLOCK_LINE = {172, 71};

// A value below limits[k] takes k + 1 digits.
constexpr int16_t score_digit_limits[] = {10, 100, 1000, 10000};

// The decimal text of value as printf's "%d" makes it, without the cost of
// printf every frame; its length.
int decimal_text(int16_t value, char* text) {
    char reversed[6];
    int n = 0;
    int32_t v = value < 0 ? -int32_t(value) : value;
    do {
        reversed[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    int len = 0;
    if (value < 0) text[len++] = '-';
    while (n > 0) text[len++] = reversed[--n];
    return len;
}

void draw_number(int16_t value, int16_t digits, NumberLine line) {
    char text[8];
    int len = decimal_text(value, text);
    if (digits > len) digits = int16_t(len);
    int16_t left = int16_t(line.right - DIGIT_PITCH * digits);
    for (int16_t i = 0; i < digits; ++i) {
        int d = text[i] - '0';
        if (d < 0 || d > 9) continue;
        spr_draw_noclip(int16_t(left + DIGIT_PITCH * i), line.row, &game_sprites[SPR_DIGIT + d], 0);
    }
}

}  // namespace

int16_t score_digits(int16_t value) {
    int16_t digits = 1;
    for (int16_t limit : score_digit_limits) {
        if (value < limit) return digits;
        ++digits;
    }
    return digits;
}

void draw_best_score() {
    if (score > best_score) best_score = score;
    draw_number(best_score, score_digits(best_score), BEST_LINE);
}

void draw_score() { draw_number(score, score_digits(score), SCORE_LINE); }

// Whole seconds, in integers (no FPU needed); 64 bits so that no clock
// reading, however far from start_time, can overflow.
int16_t clock_seconds_left() {
    const int64_t left = GAME_SECONDS - (int64_t(pc_time()) - int64_t(start_time));
    if (left < 1) return 0;
    if (left > 32767) return 32767;
    return int16_t(left);
}

void draw_clock() {
    int16_t left = clock_seconds_left();
    draw_number(left, left < 10 ? 1 : 2, CLOCK_LINE);
    sound_clock(left);
    if (left == 0) game_end();
}
