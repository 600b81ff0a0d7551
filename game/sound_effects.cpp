#include "game/sound_effects.h"

#include "system/sound.h"

namespace {

// Targets pop up about six times a second: a sound for each would be a
// rattle, so a pop-up stays silent.
constexpr SndNote strike_tune[] = {{1047, 1}, {1568, 1}};
constexpr uint16_t COUNTDOWN_HZ = 880;
constexpr uint8_t COUNTDOWN_TICKS = 1;
constexpr SndNote game_over_tune[] = {{784, 1}, {659, 1}, {523, 3}};

template <int N>
void play(const SndNote (&tune)[N]) {
    snd_play(tune, uint8_t(N));
}

int16_t countdown_heard = 0;  // the last second beeped for; 0: none yet

}  // namespace

void sound_strike_scored() { play(strike_tune); }

void sound_clock(int16_t seconds_left) {
    if (seconds_left < 1 || seconds_left > SOUND_COUNTDOWN_SECONDS || seconds_left == countdown_heard) return;
    countdown_heard = seconds_left;
    // A strike's sound under way is heard out; its point matters more.
    if (!snd_busy()) snd_tone(COUNTDOWN_HZ, COUNTDOWN_TICKS);
}

void sound_game_over() { play(game_over_tune); }
