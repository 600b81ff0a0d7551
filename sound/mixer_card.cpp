// The mixer on the card: the double buffer, the card's interrupt, and the
// calls that choose between the card and the speaker.
#include "platform/pc.h"
#include "sound/mixer.h"
#include "sound/mixer_output.h"
#include "sound/mixer_speaker.h"

using namespace bumvga_internal;

namespace {

// Runs playback on the card and routes the public calls by output, which mix_install sets and
// mix_remove clears. start_card fills both halves, hooks the interrupt and starts a repeating
// transfer; from then on card_isr refills the halves in turn without the main program's help.
// stop_card ends the transfer before it gives back the handler and the memory.
constexpr uint16_t BUFFER_BYTES = 2 * MIX_HALF_SAMPLES;
constexpr uint8_t IRQ_VECTOR_BASE = 0x08;
constexpr uint16_t PIC_MASK_PORT = 0x21, PIC_COMMAND_PORT = 0x20;
constexpr uint8_t PIC_END_OF_INTERRUPT = 0x20;

uint8_t output = MIX_OFF;
CardSetting card;
FarPtr block;            // twice the buffer, so that one whole buffer is inside a 64 KiB page
FarPtr buffer;
uint8_t next_half;       // the half the next interrupt fills: the one just played
PcIsr old_vector;
uint8_t old_line_masked;

void fill_half(uint8_t half) {
    uint8_t samples[MIX_HALF_SAMPLES];
    mix_fill(samples, MIX_HALF_SAMPLES);
    pc_copy_in(pc_far_add(buffer, half * MIX_HALF_SAMPLES), samples, MIX_HALF_SAMPLES);
}

void card_isr() {
    pc_in8(uint16_t(card.base + 0xE));  // the card's acknowledge
    fill_half(next_half);
    next_half ^= 1;
    // Sent last, so the controller holds this line back until the half is filled.
    pc_out8(PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}

bool start_card() {
    block = pc_far_alloc(2 * BUFFER_BYTES);
    if (pc_far_is_null(block)) return false;
    buffer = block;
    // An address ending in FF00h has only 256 bytes left in its page, so the buffer starts 512
    // further on, at 0100h of the next.
    if ((pc_far_linear(block) & 0xFFFF) > 0x10000u - BUFFER_BYTES) buffer = pc_far_add(block, BUFFER_BYTES);
    fill_half(0);
    fill_half(1);
    // The first interrupt comes when half 0 has played, so that half is refilled first.
    next_half = 0;
    const uint8_t vector = uint8_t(IRQ_VECTOR_BASE + card.irq);
    old_vector = pc_get_vector(vector);
    pc_set_vector(vector, card_isr);
    card_reset(card.base);
    card_write(card.base, CARD_SPEAKER_ON);
    card_write(card.base, CARD_TIME_CONSTANT);
    card_write(card.base, MIX_TIME_CONSTANT);
    // The channel loops over all 512 bytes while the block size sent below is one half (255, one
    // less than the count), so the card interrupts twice a loop.
    card_dma_start(card.dma, pc_far_linear(buffer), BUFFER_BYTES, 1);
    card_write(card.base, CARD_BLOCK_SIZE);
    card_write(card.base, uint8_t(MIX_HALF_SAMPLES - 1));
    card_write(card.base, uint8_t((MIX_HALF_SAMPLES - 1) >> 8));
    // With interrupts off, no handler can change the mask between the read and the write.
    pc_cli();
    const uint8_t mask = pc_in8(PIC_MASK_PORT);
    old_line_masked = uint8_t(mask & (1 << card.irq));
    pc_out8(PIC_MASK_PORT, uint8_t(mask & ~(1 << card.irq)));
    pc_sti();
    // This starts the sound, so it waits until the vector, the channel and the mask are ready.
    card_write(card.base, CARD_AUTO_OUT);
    return true;
}

void stop_card() {
    card_reset(card.base);  // ends the transfer at once, the speaker off
    card_dma_mask(card.dma);
    pc_cli();
    const uint8_t mask = pc_in8(PIC_MASK_PORT);
    pc_out8(PIC_MASK_PORT, uint8_t((mask & ~(1 << card.irq)) | old_line_masked));
    pc_sti();
    pc_set_vector(uint8_t(IRQ_VECTOR_BASE + card.irq), old_vector);
    // Freed only once the channel is masked, or the transfer could go on reading memory given to
    // someone else.
    pc_far_free(block);
    block = buffer = FAR_NULL;
}

}  // namespace

uint8_t mix_install() {
    if (output != MIX_OFF) return output;
    mix_voices_reset();
    // start_card fails only for want of memory, before it touches the card or the vector, so the
    // speaker takes over with nothing to undo.
    output = card_detect(&card) != CARD_NONE && start_card() ? MIX_CARD : MIX_SPEAKER;
    if (output == MIX_SPEAKER) {
        card = CardSetting{0, 0, 0};
        mix_speaker_start();
    }
    pc_exit_duty_add(mix_remove);
    return output;
}

void mix_remove() {
    // A repeated call stops here, so the old vector and mask are not put back twice.
    if (output == MIX_OFF) return;
    mix_voices_reset();
    if (output == MIX_CARD) stop_card();
    else mix_speaker_stop();
    output = MIX_OFF;
    pc_exit_duty_drop(mix_remove);
}

uint8_t mix_output() { return output; }
const CardSetting* mix_card() { return &card; }

int8_t mix_play(const SoundSample* s, uint8_t volume, uint8_t loop, uint8_t priority) {
    if (output == MIX_SPEAKER) return mix_speaker_play(s, volume, loop, priority);
    return output == MIX_CARD ? mix_voices_play(s, volume, loop, priority) : MIX_NO_VOICE;
}

void mix_stop(int8_t voice) {
    if (output == MIX_SPEAKER) mix_speaker_stop_voice(voice);
    else mix_voices_stop(voice);
}

void mix_stop_all() {
    // The speaker has one sound at a time, addressed as voice 0.
    if (output == MIX_SPEAKER) mix_speaker_stop_voice(0);
    else mix_voices_reset();
}

void mix_set_volume(int8_t voice, uint8_t volume) {
    if (output == MIX_SPEAKER && volume == 0) mix_speaker_stop_voice(voice);
    else mix_voices_volume(voice, volume);
}

uint8_t mix_playing(int8_t voice) {
    return output == MIX_SPEAKER ? mix_speaker_playing(voice) : mix_voices_playing(voice);
}

uint8_t mix_busy() { return output == MIX_SPEAKER ? mix_speaker_playing(0) : mix_voices_busy(); }

uint32_t mix_clock() { return output == MIX_SPEAKER ? mix_speaker_clock() : mix_voices_mixed(); }
