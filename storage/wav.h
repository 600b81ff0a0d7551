// WAV files as sampled sounds: 8-bit unsigned mono samples in a block of
// the far heap, at the file's own rate.
//
// PCM of 8 or 16 bits, mono or stereo, at any rate from 1,000 to 65,535
// samples a second, is taken: 16-bit samples keep their high byte, the two
// channels of a stereo file are averaged. Chunks other than "fmt " and
// "data" are stepped over. A sound longer than a block holds (WAV_MAX_LENGTH
// samples) is cut to its beginning.
#pragma once

#include <cstdint>

#include "../platform/pc.h"
#include "../system/file_name.h"
#include "../system/file_status.h"

// A sampled sound: 8-bit unsigned mono samples in a far block.
struct SoundSample {
    FarPtr data;       // length bytes, 80h the silence; null when none
    uint16_t length;   // samples
    uint16_t rate;     // samples a second
    uint16_t tone_hz;  // the pitch it comes nearest to on the speaker (0: none)
};

// The most samples a sound holds: a longer one is cut to its beginning.
constexpr uint16_t WAV_MAX_LENGTH = 0xFFF0;

// What wav_load returns besides LOAD_NOT_OPENED and LOAD_OK (also when the
// data ends before its chunk says, the samples there are kept). The sample
// is empty after any of these.
constexpr uint8_t WAV_NOT_WAV = 250;      // no RIFF/WAVE header, no format before the data
constexpr uint8_t WAV_UNSUPPORTED = 251;  // not 8- or 16-bit PCM, or more than two channels, or a rate out of range
constexpr uint8_t WAV_CUT = 252;          // loaded, but only the first WAV_MAX_LENGTH samples
constexpr uint8_t WAV_NO_DATA = 253;      // no samples at all
constexpr uint8_t WAV_NO_MEMORY = 255;

// Loads name (".wav" added when it has no extension) into out.
uint8_t wav_load(FileName* name, SoundSample* out);
// Gives the sample's block back; the sample is empty after.
void wav_free(SoundSample* sample);
// The pitch of the samples' zero crossings, for the speaker (0 when none).
uint16_t wav_tone_hz(const SoundSample* sample);
