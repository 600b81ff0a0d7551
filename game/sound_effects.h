// The game's sounds: a strike that scores, the last seconds of the clock and
// the end. They are played by the library's tone handler from the tick after
// the call, and nothing in the game waits for them.
#pragma once

#include <cstdint>

// Forgets what was heard: a new game's first miss and countdown are heard.
void sound_effects_reset();
// A rising pair of notes, two ticks in all.
void sound_strike_scored();
// A short low note when a strike lands on a hole whose target is not up:
// early (the target still rising) a little higher than late (sinking, or
// nothing up). Only the first of a run of like misses at one hole is heard,
// so a key held down through empty pop-ups buzzes once, not at every swing;
// a miss never cuts short a note already playing.
constexpr uint16_t SOUND_MISS_EARLY_HZ = 294;
constexpr uint16_t SOUND_MISS_LATE_HZ = 196;
void sound_strike_missed(int16_t hole, bool early);
// A short beep when the clock comes to show one of its last
// SOUND_COUNTDOWN_SECONDS seconds, unless a strike's sound is still
// playing; nothing for the same second again, nor for any other.
constexpr int16_t SOUND_COUNTDOWN_SECONDS = 5;
void sound_clock(int16_t seconds_left);
// A falling tune of five ticks, short enough to end within the fade-out.
void sound_game_over();
