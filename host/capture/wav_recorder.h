// The speaker recorded as a WAV file: 16-bit signed PCM, mono, at the rate
// the machine makes its samples at. The sizes in the header are put right
// when the file is finished, so a run cut off midway leaves a file whose
// header claims no samples but whose samples are there; a write that fails
// (a full disk) leaves the header claiming the samples that got there.
#pragma once

#include <cstdint>
#include <string>

// Creates the file; false with error set when it cannot be.
bool host_wav_open(const std::string& path, uint32_t rate, std::string* error);
bool host_wav_recording();
// Appends samples; a write that fails is reported by host_wav_close.
void host_wav_write(const int16_t* samples, uint32_t count);
// Finishes and closes the file (nothing when none is open); false with
// error set when something of it could not be written.
bool host_wav_close(std::string* error);
