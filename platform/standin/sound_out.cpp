// The machine's sound: the speaker's samples with the card's added, sample
// for sample from power-on.
#include "platform/standin/internal.h"

namespace {

uint64_t taken = 0;  // samples handed out since power-on

}  // namespace

void pc_sound_out_reset() { taken = 0; }

uint32_t pc_sound_take(int16_t* out, uint32_t max) {
    const uint32_t n = pc_speaker_take(out, max);
    pc_card_mix(out, taken, n);
    taken += n;
    return n;
}
