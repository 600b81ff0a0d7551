#include "host/window/window_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "host/sound.h"
#include "platform/standin/machine.h"

namespace {

// The machine hands its samples over once a refresh (14 ms) and may be a
// refresh early or late: the queue starts this far ahead, and is dropped
// when it has drifted past the most (a stall of the player's computer).
constexpr uint32_t LEAD_MS = 60;
constexpr uint32_t MOST_MS = 250;
constexpr uint32_t BYTES_PER_MS = PC_SOUND_RATE * 2 / 1000;

SDL_AudioDeviceID s_device = 0;
bool s_tried = false;

void play(const int16_t* samples, uint32_t count) {
    if (s_device == 0) return;
    const uint32_t queued = SDL_GetQueuedAudioSize(s_device);
    if (queued > MOST_MS * BYTES_PER_MS) SDL_ClearQueuedAudio(s_device);
    if (queued == 0 || queued > MOST_MS * BYTES_PER_MS) {
        static const std::vector<int16_t> lead(LEAD_MS * PC_SOUND_RATE / 1000, 0);
        SDL_QueueAudio(s_device, lead.data(), uint32_t(lead.size() * 2));
    }
    SDL_QueueAudio(s_device, samples, count * 2);
}

// The sound library under SDL reports a machine without a sound card on
// stderr, line after line; a window without sound is no error, so its
// words are let go while the device is looked for.
struct QuietStderr {
    int saved = -1;
    QuietStderr() {
        std::fflush(stderr);
        int null = open("/dev/null", O_WRONLY);
        if (null < 0) return;
        saved = dup(STDERR_FILENO);
        if (saved >= 0) dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
};

void open_device() {
    if (s_tried) return;
    s_tried = true;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want = {};
    want.freq = int(PC_SOUND_RATE);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have;
    s_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(s_device, 0);
}

}  // namespace

void host_window_audio_open(bool muted) {
    host_sound_set_output(play);
    host_window_audio_set_muted(muted);
}

void host_window_audio_set_muted(bool muted) {
    host_sound_set_muted(muted);
    if (!muted) open_device();
    if (muted && s_device) SDL_ClearQueuedAudio(s_device);
}

void host_window_audio_close() {
    host_sound_set_output(nullptr);
    if (s_device) SDL_CloseAudioDevice(s_device);
    if (s_tried) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_device = 0;
    s_tried = false;
}
