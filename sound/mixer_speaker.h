// The mixer on the PC speaker: one voice, a tone at a time (mixer_speaker.cpp).
#pragma once

#include <cstdint>

#include "storage/wav.h"

// The library's own, kept out of the names it exports.
namespace bumvga_internal {

void mix_speaker_start();
void mix_speaker_stop();
int8_t mix_speaker_play(const SoundSample* s, uint8_t volume, uint8_t loop, uint8_t priority);
void mix_speaker_stop_voice(int8_t voice);
uint8_t mix_speaker_playing(int8_t voice);
uint32_t mix_speaker_clock();

}  // namespace bumvga_internal
