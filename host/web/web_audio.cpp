#include "host/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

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
    s = globalThis.bumvgaSound = { context: null, next: 0, muted: false, heard: 0, loudest: 0, kept: new Map() };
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
// The samples come as floats in the module's memory (at most
// WEB_AUDIO_MOST of them, at `from`), with the loudest already found: the
// buffer takes them in one copy, and silence takes no buffer at all.
EM_JS(void, web_js_audio_play, (const float* from, int count, int rate, int loudest), {
    var s = globalThis.bumvgaSound;
    if (!s || !s.context || s.context.state !== "running" || s.muted) return;
    var context = s.context;
    var now = context.currentTime;
    if (s.next < now + 0.01 || s.next > now + 0.3) s.next = now + 0.06;
    var at = s.next;
    s.next += count / rate;
    if (loudest === 0) return;  // silence needs no buffer, only its place in time
    if (!s.samples || s.samples.buffer !== HEAPF32.buffer || s.samples.byteOffset !== from) {
        s.samples = new Float32Array(HEAPF32.buffer, from, 4096);
    }
    // A buffer played out is used again: each length has its own, the
    // first to end first, each beside the context time it ends at.
    var kept = s.kept.get(count);
    if (!kept) s.kept.set(count, kept = []);
    var buffer;
    if (kept.length && kept[1] < now) {
        buffer = kept.shift();
        kept.shift();
    } else {
        buffer = context.createBuffer(1, count, rate);
    }
    buffer.copyToChannel(s.samples, 0);
    var source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start(at);
    kept.push(buffer, s.next);
    s.heard += count;
    s.loudest = Math.max(s.loudest, loudest / 32768);
});
EM_JS(void, web_js_audio_toggle_mute, (), {
    var s = globalThis.bumvgaSound;
    if (s) s.muted = !s.muted;
});
// clang-format on

void web_audio_listen() { web_js_audio_listen(); }

namespace {
constexpr uint32_t WEB_AUDIO_MOST = 4096;  // samples a call (as the buffer's view in web_js_audio_play)
float s_samples[WEB_AUDIO_MOST];
}  // namespace

void web_audio_play(const int16_t* samples, uint32_t count) {
    for (uint32_t at = 0; at < count; at += WEB_AUDIO_MOST) {
        const uint32_t n = count - at < WEB_AUDIO_MOST ? count - at : WEB_AUDIO_MOST;
        int loudest = 0;
        for (uint32_t i = 0; i < n; ++i) loudest = std::max(loudest, std::abs(int(samples[at + i])));
        if (loudest > 0) {
            for (uint32_t i = 0; i < n; ++i) s_samples[i] = float(samples[at + i]) / 32768.0f;
        }
        web_js_audio_play(s_samples, int(n), int(PC_SOUND_RATE), loudest);
    }
}

void web_audio_toggle_mute() { web_js_audio_toggle_mute(); }
