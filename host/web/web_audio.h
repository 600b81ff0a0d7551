// The page's sound: the machine's samples scheduled on a Web Audio context,
// one buffer a refresh, back to back. Browsers let a page make sound only
// after the player has touched or typed in it, so the context is made (or
// woken) at the first key, press or touch; until then, and while muted,
// the samples are let go. The context and the mute outlive the module, so
// that every game of the page shares them.
#pragma once

#include <cstdint>

void web_audio_listen();  // waits for the first key, press or touch
void web_audio_play(const int16_t* samples, uint32_t count);
void web_audio_toggle_mute();
