// Sampled sound: up to MIX_VOICES sounds at once, mixed in software into
// the card's double buffer, or on the PC speaker, a sound at a time, when
// there is no card.
//
// With a card the mixer keeps two halves of a buffer playing on the card's
// DMA channel in auto-initialise mode; at the end of each half the card
// interrupts and the mixer fills the half just played with the next
// MIX_HALF_SAMPLES samples of every voice, each sample's own rate brought
// to MIX_RATE (the nearest sample), scaled by its voice's volume and added.
// A sound started now is heard from the next half on: within two halves.
//
// On the speaker a sound plays as the tone nearest its pitch
// (SoundSample::tone_hz), for its length; a loop for two minutes at most.
//
// mix_remove (and any way out of the program, once mix_install has run)
// stops the card, masks its channel and puts the interrupt controller's
// mask and the vector back as they were.
#pragma once

#include <cstdint>

#include "card.h"
#include "../storage/wav.h"

constexpr uint8_t MIX_VOICES = 8;           // the most sounds at once
constexpr uint8_t MIX_VOLUME_FULL = 64;     // the loudest volume; a larger one is taken as it
constexpr uint8_t MIX_TIME_CONSTANT = 166;  // 90 us a sample
constexpr uint16_t MIX_RATE = 11111;        // 1,000,000 / (256 - MIX_TIME_CONSTANT)
constexpr uint16_t MIX_HALF_SAMPLES = 256;  // 23 ms

// Where the sound goes.
constexpr uint8_t MIX_OFF = 0;      // not installed
constexpr uint8_t MIX_CARD = 1;
constexpr uint8_t MIX_SPEAKER = 2;  // no card, or no memory for its buffer

constexpr int8_t MIX_NO_VOICE = -1;  // no voice: what mix_play returns when nothing plays

// Finds the card (card_detect) and starts its buffer, or takes the speaker.
uint8_t mix_install();
void mix_remove();
uint8_t mix_output();
// The card in use (zero when there is none).
const CardSetting* mix_card();
// Starts a sound on a free voice at volume (0-MIX_VOLUME_FULL), once or
// looping until stopped. When every voice is busy it takes the voice of the
// lowest priority, the one started first among equals, so long as that is
// no higher than priority; otherwise nothing plays. The voice, or
// MIX_NO_VOICE. The sample must stay loaded while it plays.
int8_t mix_play(const SoundSample* sample, uint8_t volume, uint8_t loop, uint8_t priority);
void mix_stop(int8_t voice);
void mix_stop_all();
void mix_set_volume(int8_t voice, uint8_t volume);
// 1 while the voice sounds.
uint8_t mix_playing(int8_t voice);
// The voices sounding.
uint8_t mix_busy();
// Output samples mixed since mix_install (on the speaker: the time in
// samples of MIX_RATE, from the BIOS tick count).
uint32_t mix_clock();
// The next n (at most MIX_HALF_SAMPLES) samples of all voices, 8-bit
// unsigned: what the card's buffer is filled with.
void mix_fill(uint8_t* out, uint16_t n);
