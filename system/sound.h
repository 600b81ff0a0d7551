// Tones on the PC speaker, played by our handler of the timer tick
// (interrupt 1Ch, about 18.2 times a second): one note, or a short tune of
// notes, each held for a whole number of ticks.
//
// A tune starts at the tick after snd_play and every note begins and ends
// on a tick, so a note of n ticks lasts n ticks exactly (n x 54.9 ms); the
// program never waits for it. The speaker is driven through its ports
// alone: timer channel 2 as a square wave and the two speaker bits of the
// system control port.
#pragma once

#include <cstdint>

// One note of a tune: its pitch and how long it lasts.
struct SndNote {
    uint16_t hz;    // 19-20000; 0 is a rest
    uint8_t ticks;  // how long, in timer ticks (0 counts as 1)
};

// The most notes a tune may have; a longer one is cut to it.
constexpr uint8_t SND_NOTES_MAX = 8;

// The interrupt 1Ch service routine; never called directly.
void snd_tick();
// Makes snd_tick the interrupt 1Ch handler, chaining to the one before,
// unless it already is. Take handlers of 1Ch off in the reverse order of
// their installing (pal_cycle_stop, say, before snd_remove when cycling
// started after snd_install).
void snd_install();
// Silences the speaker and puts the handler found by snd_install back.
void snd_remove();
// Plays the tune from the next tick on, in place of whatever plays.
void snd_play(const SndNote* notes, uint8_t count);
// One note: snd_play of a single note.
void snd_tone(uint16_t hz, uint8_t ticks);
// Silence at once; whatever was to play is dropped.
void snd_stop();
// 1 while a tune is waiting for its first tick or playing, else 0.
uint8_t snd_busy();
// The count channel 2 divides the timer's clock by for hz (1-65535; 0 for
// hz below 19, the channel's 65536).
uint16_t snd_divisor(uint16_t hz);
