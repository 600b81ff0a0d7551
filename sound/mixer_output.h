// The mixer's voices, as its outputs use them (mixer_voices.cpp).
#pragma once

#include <cstdint>

#include "storage/wav.h"

// The library's own, kept out of the names it exports.
namespace bumvga_internal {

int8_t mix_voices_play(const SoundSample* s, uint8_t volume, uint8_t loop, uint8_t priority);
void mix_voices_stop(int8_t voice);
void mix_voices_reset();
void mix_voices_volume(int8_t voice, uint8_t volume);
uint8_t mix_voices_playing(int8_t voice);
uint8_t mix_voices_busy();
uint32_t mix_voices_mixed();

}  // namespace bumvga_internal
