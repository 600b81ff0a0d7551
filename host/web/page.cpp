/*
 * Carries calls between the C++ front end and the page's script: small JavaScript functions read
 * settings from Module.hostRun or call the page's hooks, and the C++ functions wrap them with
 * plain types. The settings are read once into a WebRun, with defaults where the page gives none;
 * pictures are passed as addresses in the module's memory.
 */
#include "host/web/page.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(int, web_js_paced, (), { return Module.hostRun && Module.hostRun.unpaced ? 0 : 1; });
EM_JS(double, web_js_epoch, (), {
    var r = Module.hostRun;
    return r && typeof r.epoch == "number" ? r.epoch : -1;
});
// The text is copied to the module's heap with one byte more for the closing zero; the caller must
// free it.
EM_JS(char*, web_js_keys, (), {
    var text = (Module.hostRun && Module.hostRun.keys) || "";
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});
EM_JS(int, web_js_frame_count, (), {
    return (Module.hostRun && Module.hostRun.frameAtMs) ? Module.hostRun.frameAtMs.length : 0;
});
EM_JS(double, web_js_frame_ms, (int i), { return Module.hostRun.frameAtMs[i]; });
EM_JS(double, web_js_wall_epoch, (), { return Date.now() / 1000; });
EM_JS(int, web_js_touch, (), { return Module.hostTouch ? 1 : 0; });
EM_JS(void, web_js_veiled, (const char* hint), { if (Module.hostVeiled) Module.hostVeiled(UTF8ToString(hint)); });
EM_JS(void, web_js_draw, (const uint32_t* rgba, int width, int height, int x, int y, int w, int h), {
    Module.hostDraw(HEAPU8.buffer, rgba, width, height, x, y, w, h);
});
// HEAPU32 counts in 32-bit words, so the byte address is divided by 4: 4096 becomes index 1024.
// The subarray is a view of the module's memory, not a copy.
EM_JS(void, web_js_keep_frame, (double number, double time_us, const uint32_t* pixels, int width, int height), {
    Module.hostKeepFrame(number, time_us, HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height));
});
EM_JS(void, web_js_refresh_times, (double interval_ms, double busy_ms), {
    Module.hostRefresh(interval_ms, busy_ms);
});
// The save is awaited before the page is told of the end. An empty note becomes an empty list,
// since splitting it would give one empty line. The last promise never resolves, which keeps the
// caller suspended.
EM_ASYNC_JS(void, web_js_finish, (const char* console, int status, const char* note), {
    var text = UTF8ToString(console);
    var lines = UTF8ToString(note);
    await Module.hostSave();
    Module.hostFinish(text, status, lines ? lines.split("\n") : []);
    await new Promise(function() {});
});
// clang-format on

void web_page_run(WebRun* out) {
    *out = WebRun{};
    out->paced = web_js_paced() != 0;
    double epoch = web_js_epoch();
    // The page's -1 for no epoch fails here, as does NaN, while 0 is a valid epoch.
    if (epoch >= 0 && epoch <= 2147483647.0) {
        out->epoch_given = true;
        out->epoch = int64_t(epoch);
    }
    char* keys = web_js_keys();
    out->keys = keys;
    std::free(keys);
    for (int i = 0, n = web_js_frame_count(); i < n; ++i) {
        double ms = web_js_frame_ms(i);
        // Whole milliseconds only: 16.7 becomes 16000 us. The upper bound keeps the conversion and
        // the product within 64 bits.
        if (ms >= 0 && ms < 1e12) out->frame_at_us.push_back(uint64_t(ms) * 1000);
    }
}

double web_page_wall_epoch() { return web_js_wall_epoch(); }

bool web_page_touch() { return web_js_touch() != 0; }

void web_page_veiled(const char* hint) { web_js_veiled(hint); }

void web_page_draw(const uint32_t* rgba, int width, int height, int x, int y, int w, int h) {
    web_js_draw(rgba, width, height, x, y, w, h);
}

void web_page_refresh_times(double interval_ms, double busy_ms) {
    web_js_refresh_times(interval_ms, busy_ms);
}

void web_page_keep_frame(uint64_t number, uint64_t time_us, const uint32_t* pixels, int width,
                         int height) {
    web_js_keep_frame(double(number), double(time_us), pixels, width, height);
}

void web_page_finish(const char* console, int status, const char* note) {
    web_js_finish(console, status, note);
    for (;;) emscripten_sleep(1000000);  // not reached: the page never resumes the call
}
