// The voices and their mixing.
#include "platform/pc.h"
#include "sound/mixer.h"
#include "sound/mixer_output.h"

using namespace bumvga_internal;

namespace {

struct Voice {
    // The mixer reads the sound in place on every fill, so this memory must stay allocated while
    // the voice is active.
    FarPtr data;
    uint16_t length;
    uint32_t position;  // 16.16 samples
    uint32_t step;      // 16.16 samples of the sound per output sample
    uint8_t volume;
    uint8_t loop;
    uint8_t priority;
    uint8_t active;
    uint16_t started;   // order of starting, for the oldest among equals
};

Voice voices[MIX_VOICES];
uint16_t starts;
uint32_t mixed;

// Remembers whether interrupts were on, so a caller that already had them off gets them back off.
struct Hold {
    bool was_enabled;
};
Hold hold() {
    Hold h{pc_interrupts_enabled()};
    pc_cli();
    return h;
}
void release(Hold h) {
    if (h.was_enabled) pc_sti();
}

// A free voice, or the one the priority rule gives up; -1: none.
int8_t voice_for(uint8_t priority) {
    int8_t pick = -1;
    for (int8_t v = 0; v < int8_t(MIX_VOICES); ++v) {
        const Voice& c = voices[v];
        if (!c.active) return v;
        if (c.priority > priority) continue;
        const Voice* p = pick < 0 ? nullptr : &voices[pick];
        // Ages are 16-bit differences, so the order survives the counter wrapping: with starts at
        // 2, a voice started at 65534 has age 4.
        if (!p || c.priority < p->priority ||
            (c.priority == p->priority && uint16_t(starts - c.started) > uint16_t(starts - p->started)))
            pick = v;
    }
    return pick;
}

// Adds up to n samples of one voice into acc, which the caller must have zeroed. A sound that runs
// out leaves the rest of acc to the other voices.
void mix_voice(Voice& v, int16_t* acc, uint16_t n) {
    const uint32_t end = uint32_t(v.length) << 16;
    for (uint16_t i = 0; i < n; ++i) {
        // Checked before reading, so a sound ending exactly with the buffer stays active until the
        // next fill.
        if (v.position >= end) {
            if (!v.loop) {
                v.active = 0;
                return;
            }
            while (v.position >= end) v.position -= end;  // a loop shorter than a step comes round again
        }
        // Samples are unsigned with silence at 0x80; subtracting it gives -128 to 127.
        const int16_t level = int16_t(pc_peek8(pc_far_add(v.data, int32_t(v.position >> 16)))) - 0x80;
        acc[i] = int16_t(acc[i] + level * v.volume / 4);  // eight full voices stay inside 16 bits
        v.position += v.step;
    }
}

}  // namespace

int8_t bumvga_internal::mix_voices_play(const SoundSample* s, uint8_t volume, uint8_t loop, uint8_t priority) {
    if (!s || pc_far_is_null(s->data) || s->length == 0 || s->rate == 0) return MIX_NO_VOICE;
    const Hold h = hold();
    const int8_t v = voice_for(priority);
    if (v >= 0) {
        // A sound at half MIX_RATE gets step 0x8000, so each of its samples is heard twice.
        // Choosing and filling the slot share one hold, so no interrupt handler sees it half
        // written.
        voices[v] = Voice{s->data, s->length, 0, (uint32_t(s->rate) << 16) / MIX_RATE,
                          volume > MIX_VOLUME_FULL ? MIX_VOLUME_FULL : volume, uint8_t(loop ? 1 : 0), priority, 1,
                          starts++};
    }
    release(h);
    return v;
}

void bumvga_internal::mix_voices_stop(int8_t voice) {
    if (voice < 0 || voice >= int8_t(MIX_VOICES)) return;
    voices[voice].active = 0;
}

void bumvga_internal::mix_voices_reset() {
    const Hold h = hold();
    for (Voice& v : voices) v.active = 0;
    mixed = 0;
    release(h);
}

void bumvga_internal::mix_voices_volume(int8_t voice, uint8_t volume) {
    if (voice < 0 || voice >= int8_t(MIX_VOICES)) return;
    voices[voice].volume = volume > MIX_VOLUME_FULL ? MIX_VOLUME_FULL : volume;
}

uint8_t bumvga_internal::mix_voices_playing(int8_t voice) {
    return voice >= 0 && voice < int8_t(MIX_VOICES) && voices[voice].active ? 1 : 0;
}

uint8_t bumvga_internal::mix_voices_busy() {
    uint8_t n = 0;
    for (const Voice& v : voices) n = uint8_t(n + v.active);
    return n;
}

uint32_t bumvga_internal::mix_voices_mixed() { return mixed; }

void mix_fill(uint8_t* out, uint16_t n) {
    // acc has a fixed size; anything of out beyond it is left unwritten and not counted in mixed.
    if (n > MIX_HALF_SAMPLES) n = MIX_HALF_SAMPLES;
    int16_t acc[MIX_HALF_SAMPLES];
    for (uint16_t i = 0; i < n; ++i) acc[i] = 0;
    for (Voice& v : voices)
        if (v.active) mix_voice(v, acc, n);
    for (uint16_t i = 0; i < n; ++i) {
        // Level 100 at volume 64 was summed as 1600; shifted by 4 it is 100 again, stored as 228.
        // Louder sums are clipped below, not wrapped.
        const int16_t s = int16_t((acc[i] >> 4) + 0x80);  // a full voice at full scale
        out[i] = uint8_t(s < 0 ? 0 : s > 0xFF ? 0xFF : s);
    }
    mixed += n;
}
