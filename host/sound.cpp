/*
 * Drains the machine's samples block by block, each block going to the WAV recorder first and then
 * to an unmuted output.
 */
#include "host/sound.h"

#include "host/capture/wav_recorder.h"
#include "platform/standin/machine.h"

namespace {

void (*s_output)(const int16_t*, uint32_t) = nullptr;
bool s_muted = false;

}  // namespace

void host_sound_set_output(void (*play)(const int16_t*, uint32_t)) { s_output = play; }

bool host_sound_wanted() { return s_output != nullptr || host_wav_recording(); }

void host_sound_pump() {
    int16_t buf[4096];
    // Repeats until a take returns 0, so a backlog longer than one buffer is emptied too.
    for (uint32_t n; (n = pc_sound_take(buf, 4096)) > 0;) {
        host_wav_write(buf, n);
        if (s_output && !s_muted) s_output(buf, n);
    }
}

bool host_sound_muted() { return s_muted; }
void host_sound_set_muted(bool muted) { s_muted = muted; }
