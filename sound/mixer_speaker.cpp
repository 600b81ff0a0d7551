// The mixer on the PC speaker: each sound as the tone of its pitch, held
// for its length in timer ticks, one at a time under the same priority
// rule as the card's voices.
#include "platform/pc.h"
#include "sound/mixer.h"
#include "sound/mixer_speaker.h"
#include "system/sound.h"

using namespace bumvga_internal;

namespace {

constexpr uint8_t TIMER_TICK_VECTOR = 0x1C;
constexpr uint32_t TICKS_PER_TEN_SECONDS = 182;  // the BIOS ticks 18.2 times a second
const FarPtr BIOS_TICKS = {0x0040, 0x006C};

uint8_t playing_priority;
uint8_t we_installed;
uint16_t start_ticks;

uint16_t ticks_now() { return pc_peek16(BIOS_TICKS); }

}  // namespace

void bumvga_internal::mix_speaker_start() {
    we_installed = pc_get_vector(TIMER_TICK_VECTOR) != snd_tick;
    snd_install();
    start_ticks = ticks_now();
}

void bumvga_internal::mix_speaker_stop() {
    snd_stop();
    if (we_installed) snd_remove();
    we_installed = 0;
}

int8_t bumvga_internal::mix_speaker_play(const SoundSample* s, uint8_t volume, uint8_t loop, uint8_t priority) {
    if (!s || s->tone_hz == 0 || s->rate == 0 || volume == 0) return MIX_NO_VOICE;
    if (snd_busy() && playing_priority > priority) return MIX_NO_VOICE;
    // Its length in ticks, at least one; a loop as long as a tune can be.
    uint32_t ticks = (uint32_t(s->length) * TICKS_PER_TEN_SECONDS / 10 + s->rate / 2) / s->rate;
    if (ticks == 0) ticks = 1;
    SndNote tune[SND_NOTES_MAX];
    uint8_t count = 0;
    while (count < SND_NOTES_MAX && (loop || ticks > 0)) {
        const uint8_t n = uint8_t(!loop && ticks < 255 ? ticks : 255);
        tune[count++] = SndNote{s->tone_hz, n};
        ticks = ticks > n ? ticks - n : 0;
    }
    snd_play(tune, count);
    playing_priority = priority;
    return 0;
}

void bumvga_internal::mix_speaker_stop_voice(int8_t voice) {
    if (voice == 0) snd_stop();
}

uint8_t bumvga_internal::mix_speaker_playing(int8_t voice) { return voice == 0 ? snd_busy() : 0; }

uint32_t bumvga_internal::mix_speaker_clock() {
    // MIX_RATE * 10 / 182 samples a tick, in tenths.
    return uint32_t(uint16_t(ticks_now() - start_ticks)) * (uint32_t(MIX_RATE) * 100 / TICKS_PER_TEN_SECONDS) / 10;
}
