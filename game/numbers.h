// The best score, the score and the seconds left, drawn each frame from the
// digit sprites, right-aligned on the panel. The clock ends the game.
#pragma once

#include <cstdint>

constexpr int32_t GAME_SECONDS = 60;

// Raises best_score to score when score is greater, then draws it.
void draw_best_score();
void draw_score();
// Draws the seconds left and ends the game (game_end) once they are 0.
void draw_clock();
// 60 less the whole calendar seconds since start_time, truncated; never
// below 0, so a clock that steps past 0 between two frames shows 0 and ends.
int16_t clock_seconds_left();
// Digits the score lines give value: 1 below 10, 2 below 100, ... 5.
int16_t score_digits(int16_t value);
