// The speaker's samples on their way out of the machine: the run takes them
// at every pump and hands them to the WAV recorder and to the front end's
// sound output, if it has one. Muting silences the output only: the
// machine, its frames and the WAV file are the same either way.
#pragma once

#include <cstdint>

// The front end's output of the machine's samples (PC_SOUND_RATE, mono);
// null: none. Set by the front end when it opens.
void host_sound_set_output(void (*play)(const int16_t* samples, uint32_t count));
// True when someone listens, so the machine must make samples.
bool host_sound_wanted();
// Takes what the machine has made and hands it on.
void host_sound_pump();
bool host_sound_muted();
void host_sound_set_muted(bool muted);
