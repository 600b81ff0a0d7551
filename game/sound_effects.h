// The game's sounds: a strike that scores, the last seconds of the clock and
// the end. They are played by the library's tone handler from the tick after
// the call, and nothing in the game waits for them.
#pragma once

#include <cstdint>

// A rising pair of notes, two ticks in all.
void sound_strike_scored();
// A short beep when the clock comes to show one of its last
// SOUND_COUNTDOWN_SECONDS seconds, unless a strike's sound is still
// playing; nothing for the same second again, nor for any other.
constexpr int16_t SOUND_COUNTDOWN_SECONDS = 5;
void sound_clock(int16_t seconds_left);
// A falling tune of five ticks, short enough to end within the fade-out.
void sound_game_over();
