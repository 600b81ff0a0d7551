#include "host/web/web_audio.h"

#include <emscripten.h>

#include "platform/standin/machine.h"

// clang-format off
// bumvgaSound: the context, where the next buffer starts (context seconds),
// the mute, and what was heard (samples in buffers with sound, the loudest
// value) for the page's tests. A buffer starts 60 ms ahead of the context
// clock, so that a refresh come early or late leaves no gap; a schedule
// that has fallen behind (a hidden tab) or run far ahead starts again.
EM_JS(void, web_js_audio_listen, (), {
    var s = globalThis.bumvgaSound;
    if (s) return;
    s = globalThis.bumvgaSound = { context: null, next: 0, muted: false, heard: 0, loudest: 0 };
    var wake = function () {
        if (!s.context) {
            try { s.context = new AudioContext(); } catch (e) { return; }
        }
        if (s.context.state === "suspended") s.context.resume();
    };
    ["keydown", "mousedown", "pointerdown", "pointerup", "touchend", "click"].forEach(function (type) {
        window.addEventListener(type, wake, true);
    });
});
EM_JS(void, web_js_audio_play, (const int16_t* samples, int count, int rate), {
    var s = globalThis.bumvgaSound;
    if (!s || !s.context || s.context.state !== "running" || s.muted) return;
    var context = s.context;
    var now = context.currentTime;
    if (s.next < now + 0.01 || s.next > now + 0.3) s.next = now + 0.06;
    var at = s.next;
    s.next += count / rate;
    var from = samples >> 1;
    var loudest = 0;
    for (var i = 0; i < count; ++i) loudest = Math.max(loudest, Math.abs(HEAP16[from + i]));
    if (loudest === 0) return;  // silence needs no buffer, only its place in time
    var buffer = context.createBuffer(1, count, rate);
    var channel = buffer.getChannelData(0);
    for (var j = 0; j < count; ++j) channel[j] = HEAP16[from + j] / 32768;
    var source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start(at);
    s.heard += count;
    s.loudest = Math.max(s.loudest, loudest / 32768);
});
EM_JS(void, web_js_audio_toggle_mute, (), {
    var s = globalThis.bumvgaSound;
    if (s) s.muted = !s.muted;
});
// clang-format on

void web_audio_listen() { web_js_audio_listen(); }

void web_audio_play(const int16_t* samples, uint32_t count) {
    web_js_audio_play(samples, int(count), int(PC_SOUND_RATE));
}

void web_audio_toggle_mute() { web_js_audio_toggle_mute(); }
