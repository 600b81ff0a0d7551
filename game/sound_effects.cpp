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

constexpr uint8_t MISS_TICKS = 1;

int16_t countdown_heard = 0;  // the last second beeped for; 0: none yet
// The last miss heard, as hole * 2 + early; -1 after a point.
int16_t miss_heard = -1;
// Whether what plays (if anything) is a point's tune, which the countdown
// lets ring out; a miss's note gives way to the countdown's beep.
bool scored_playing = false;

}  // namespace

void sound_effects_reset() {
    countdown_heard = 0;
    miss_heard = -1;
    scored_playing = false;
}

void sound_strike_scored() {
    play(strike_tune);
    scored_playing = true;
    miss_heard = -1;
}

void sound_strike_missed(int16_t hole, bool early) {
    const int16_t miss = int16_t(hole * 2 + (early ? 1 : 0));
    if (miss == miss_heard || snd_busy()) return;
    miss_heard = miss;
    scored_playing = false;
    snd_tone(early ? SOUND_MISS_EARLY_HZ : SOUND_MISS_LATE_HZ, MISS_TICKS);
}

void sound_clock(int16_t seconds_left) {
    if (seconds_left < 1 || seconds_left > SOUND_COUNTDOWN_SECONDS || seconds_left == countdown_heard) return;
    countdown_heard = seconds_left;
    // A point's sound under way is heard out; it matters more.
    if (snd_busy() && scored_playing) return;
    scored_playing = false;
    snd_tone(COUNTDOWN_HZ, COUNTDOWN_TICKS);
}

void sound_game_over() { play(game_over_tune); }
