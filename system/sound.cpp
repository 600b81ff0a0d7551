// Our handler of interrupt 1Ch and the tune it plays.
//
// Between notes the handler touches no port: a program that plays nothing
// pays nothing for it.
#include "system/sound.h"

#include "platform/pc.h"

namespace {

constexpr uint8_t TIMER_TICK_VECTOR = 0x1C;
constexpr uint8_t SPEAKER_BITS = PC_SPEAKER_GATE | PC_SPEAKER_DATA;
constexpr uint16_t LOWEST_HZ = 19;  // PC_TIMER_HZ / 65536 is 18.2

SndNote tune[SND_NOTES_MAX];
uint8_t tune_length;
uint8_t tune_next;       // the note the coming change starts
uint8_t ticks_left;      // of the note sounding; 0: the next tick starts the next note
uint8_t tune_playing;    // a tune waits or plays
uint8_t speaker_on;
uint8_t snd_installed;
PcIsr snd_old_vector;

void speaker_off() {
    pc_out8(PC_SYSTEM_CONTROL_PORT, uint8_t(pc_in8(PC_SYSTEM_CONTROL_PORT) & ~SPEAKER_BITS));
    speaker_on = 0;
}

void speaker_sound(uint16_t hz) {
    const uint16_t divisor = snd_divisor(hz);
    pc_out8(PC_PIT_CONTROL_PORT, PC_PIT_CHANNEL2_SQUARE_WAVE);
    pc_out8(PC_PIT_CHANNEL2_PORT, uint8_t(divisor));
    pc_out8(PC_PIT_CHANNEL2_PORT, uint8_t(divisor >> 8));
    if (!speaker_on) pc_out8(PC_SYSTEM_CONTROL_PORT, uint8_t(pc_in8(PC_SYSTEM_CONTROL_PORT) | SPEAKER_BITS));
    speaker_on = 1;
}

// A note starts, or the tune is over.
void next_note() {
    if (tune_next >= tune_length) {
        if (speaker_on) speaker_off();
        tune_playing = 0;
        return;
    }
    const SndNote& note = tune[tune_next++];
    if (note.hz == 0) {
        if (speaker_on) speaker_off();
    } else {
        speaker_sound(note.hz);
    }
    ticks_left = note.ticks == 0 ? 1 : note.ticks;
}

struct InterruptHold {
    bool was_enabled;
};

InterruptHold hold_interrupts() {
    InterruptHold hold{pc_interrupts_enabled()};
    pc_cli();
    return hold;
}

void release_interrupts(InterruptHold hold) {
    if (hold.was_enabled) pc_sti();
}

}  // namespace

uint16_t snd_divisor(uint16_t hz) {
    if (hz < LOWEST_HZ) return 0;
    return uint16_t((PC_TIMER_HZ + hz / 2) / hz);
}

void snd_tick() {
    if (tune_playing) {
        if (ticks_left > 0) --ticks_left;
        if (ticks_left == 0) next_note();
    }
    if (snd_old_vector) pc_call_isr(snd_old_vector);
}

void snd_install() {
    if (snd_installed) return;
    snd_old_vector = pc_get_vector(TIMER_TICK_VECTOR);
    pc_set_vector(TIMER_TICK_VECTOR, snd_tick);
    snd_installed = 1;
}

void snd_remove() {
    snd_stop();
    if (!snd_installed) return;
    pc_set_vector(TIMER_TICK_VECTOR, snd_old_vector);
    snd_installed = 0;
}

void snd_play(const SndNote* notes, uint8_t count) {
    if (count > SND_NOTES_MAX) count = SND_NOTES_MAX;
    InterruptHold hold = hold_interrupts();
    for (uint8_t i = 0; i < count; ++i) tune[i] = notes[i];
    tune_length = count;
    tune_next = 0;
    ticks_left = 0;
    tune_playing = 1;  // an empty tune still ends the note sounding, at the next tick
    release_interrupts(hold);
}

void snd_tone(uint16_t hz, uint8_t ticks) {
    const SndNote note{hz, ticks};
    snd_play(&note, 1);
}

void snd_stop() {
    InterruptHold hold = hold_interrupts();
    tune_playing = 0;
    tune_length = 0;
    if (speaker_on) speaker_off();
    release_interrupts(hold);
}

uint8_t snd_busy() { return tune_playing; }
