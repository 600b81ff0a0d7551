// The web front end: the stand-in PC in a browser tab. The machine runs on
// its virtual clock and this front end paces it: at each vertical retrace it
// sleeps (the tab's event loop runs meanwhile) until the wall clock reaches
// the machine's time. A tab that falls further behind than a few refreshes
// (hidden, or starved) moves its time origin instead of racing to catch up,
// so the program's clock stands still while nobody can see it. An unpaced
// run (a test's) lets the tab in now and then and keeps frames at chosen
// machine times.
//
// Keys travel as set 1 scan codes at the machine time of the retrace the
// tab's event came in at; a held key repeats as the browser repeats it, and
// losing the focus releases every held key. The page going out of sight
// pauses (a tap on the picture goes on, and so does P), as the window does
// and with the same veil. For a program that asks for those conveniences
// (host/program_options.h) the tab keeps P and Pause (pause), F12 (letter
// keypad on or off) and M (sound off and on); every other key is the
// program's (the page's own full screen key is the page's business). The
// speaker's samples go to the page's sound at every paced refresh.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/front_end.h"
#include "host/held_keys.h"
#include "host/pause.h"
#include "host/program_options.h"
#include "host/web/page.h"
#include "host/web/web_audio.h"
#include "host/web/web_keys.h"
#include "host/web/web_gamepad.h"
#include "host/web/web_mouse.h"
#include "host/web/web_picture.h"
#include "host/web/web_pointer.h"
#include "host/overlay.h"
#include "platform/standin/machine.h"

namespace {

// Behind the wall by more than this, the tab stops trying to catch up.
constexpr double MOST_LAG_MS = 4 * PC_FRAME_NS / 1e6;
// An unpaced run lets the tab's event loop in this often (in refreshes).
constexpr uint64_t UNPACED_YIELD_EVERY = 64;
// A phone has no P: a tap on the picture goes on.
constexpr const char* WEB_PAUSED_TOUCH_HINT = "Tap to go on";
// While paused, the tab looks for the player's going on this often.
constexpr unsigned PAUSED_WAIT_MS = 30;

struct Web {
    bool paced = true;
    std::vector<uint64_t> frame_at_us;  // ascending
    bool keypad_letters = true;
    double origin_ms = 0;           // wall time of machine time 0
    double last_refresh_ms = -1;    // wall time the last paced retrace went on at
    double awake_since_ms = 0;      // the end of the last sleep
    size_t next_keep = 0;           // next of frame_at_us
    uint64_t refreshes = 0;
    uint64_t taken = 0;             // the frame the picture was last taken from; 0: none
    uint32_t under[PC_FRAME_MAX_PIXELS];   // the picture under the pause veil
    uint32_t veiled[PC_FRAME_MAX_PIXELS];  // the picture with the veil over it
};

Web s_web;

void keep_frames(const PcFrame* frame) {
    const std::vector<uint64_t>& at = s_web.frame_at_us;
    if (s_web.next_keep >= at.size() || at[s_web.next_keep] > frame->time_us) return;
    web_page_keep_frame(frame->number, frame->time_us, frame->pixels, frame->width, frame->height);
    // Every chosen time this refresh reaches is served by it.
    while (s_web.next_keep < at.size() && at[s_web.next_keep] <= frame->time_us) ++s_web.next_keep;
}

// The canvas takes the picture's own size (320 x 200, or 640 x 400 for the
// text screen); the page shows either at 4:3. Most refreshes show what the
// last one did: the canvas is drawn on a change, and only the box that
// changed. rows (may be null) says where the pixels may differ from the
// picture's last take.
void draw(const uint32_t* pixels, int width, int height, const PcRowChange* rows) {
    const WebBox box = web_picture_take(pixels, width, height, rows);
    if (box.w > 0) web_page_draw(web_picture_rgba(), width, height, box.x, box.y, box.w, box.h);
}

void pace(uint64_t time_us) {
    double now = emscripten_get_now();
    double busy_ms = now - s_web.awake_since_ms;
    double due = s_web.origin_ms + double(time_us) / 1000.0;
    if (now > due + MOST_LAG_MS) {
        s_web.origin_ms = now - double(time_us) / 1000.0;
        due = now;
    }
    if (due >= now + 1.0) emscripten_sleep(unsigned(due - now));
    double woke = emscripten_get_now();
    if (s_web.last_refresh_ms >= 0) web_page_refresh_times(woke - s_web.last_refresh_ms, busy_ms);
    s_web.awake_since_ms = woke;
    s_web.last_refresh_ms = woke;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*) {
    const HostProgramOptions& program = host_program_options();
    bool fresh_down = type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat;
    if (program.letter_keypad && std::strcmp(e->code, "F12") == 0) {
        if (fresh_down) s_web.keypad_letters = !s_web.keypad_letters;
        return true;
    }
    // Full screen is the page's (its own page script), as it is the window's.
    if (std::strcmp(e->code, "F11") == 0 || (e->altKey && std::strcmp(e->code, "Enter") == 0)) return false;
    bool plain = !(e->ctrlKey || e->altKey || e->metaKey);
    if (plain && (program.pause_key || host_paused()) &&
        (std::strcmp(e->code, "KeyP") == 0 || std::strcmp(e->code, "Pause") == 0)) {
        if (fresh_down) host_pause_toggle(pc_clock_us());
        return true;
    }
    if (plain && program.mute_key && std::strcmp(e->code, "KeyM") == 0) {
        if (fresh_down) web_audio_toggle_mute();
        return true;
    }
    if (host_paused()) return false;
    int position = host_web_key_position(e->code);
    HostKey key;
    if (type == EMSCRIPTEN_EVENT_KEYUP) {
        host_held_up(position, pc_clock_us());
    } else if (host_held_key(position, &key) || host_web_key(position, s_web.keypad_letters, &key)) {
        host_held_down(position, key, pc_clock_us());
    } else {
        return false;
    }
    // The browser's own shortcuts (with Ctrl, Alt or the system key) keep working.
    return !(e->ctrlKey || e->altKey || e->metaKey);
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*) {
    host_held_up_all(pc_clock_us());
    return false;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden) host_pause_set(true, pc_clock_us());
    return false;
}

void listen() {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, true, on_key);
    emscripten_set_keyup_callback(window, nullptr, true, on_key);
    emscripten_set_blur_callback(window, nullptr, true, on_blur);
    emscripten_set_visibilitychange_callback(nullptr, true, on_visibility);
    web_pointer_listen("#screen");
    web_audio_listen();
    // The machine's mouse (host/web/web_mouse.h).
    web_mouse_listen("#screen");
}

// A headless run is the unpaced one: no keys but the script's, and the
// machine runs as fast as the tab lets it. The clock starts here.
bool web_open(const HostOptions& options, const char*, std::string*) {
    s_web.paced = !options.headless;
    s_web.frame_at_us = options.frame_at_us;
    std::sort(s_web.frame_at_us.begin(), s_web.frame_at_us.end());
    s_web.keypad_letters = options.keypad_letters && host_program_options().letter_keypad;
    if (s_web.paced) listen();
    if (s_web.paced) web_gamepad_poll(0);  // the pads there from the start
    s_web.origin_ms = emscripten_get_now();
    return true;
}

bool web_wants_frame(uint64_t, uint64_t) { return true; }

// The machine says which rows changed since the frame it last scanned out;
// where that is the one the picture was taken from, only those are looked at.
void web_present(const PcFrame* frame) {
    keep_frames(frame);
    const bool rows_known = frame->changed_rows && frame->changed_since != 0 && frame->changed_since == s_web.taken;
    draw(frame->pixels, frame->width, frame->height, rows_known ? frame->changed_rows : nullptr);
    s_web.taken = frame->number;
}

void hand_on_sound() {
    int16_t samples[4096];
    for (uint32_t n; (n = pc_sound_take(samples, 4096)) > 0;) web_audio_play(samples, n);
}

// The machine stands still under the veil until the player goes on; the
// wall time meanwhile is not the machine's to catch up.
void hold_paused() {
    const int w = web_picture_width(), h = web_picture_height();
    const size_t n = size_t(w) * size_t(h);
    std::memcpy(s_web.under, web_picture_pixels(), n * sizeof s_web.under[0]);
    std::memcpy(s_web.veiled, s_web.under, n * sizeof s_web.veiled[0]);
    const char* hint = web_page_touch() ? WEB_PAUSED_TOUCH_HINT : HOST_PAUSED_HINT;
    host_overlay_paused(s_web.veiled, w, h, hint);
    draw(s_web.veiled, w, h, nullptr);
    web_page_veiled(hint);
    while (host_paused()) emscripten_sleep(PAUSED_WAIT_MS);
    web_page_veiled("");
    draw(s_web.under, w, h, nullptr);
    s_web.last_refresh_ms = -1;
    s_web.origin_ms = -1e18;  // the next pace starts the clock afresh
}

void web_pump(uint64_t time_us) {
    ++s_web.refreshes;
    if (s_web.paced && host_paused() && web_picture_width() > 0) hold_paused();
    if (s_web.paced) {
        web_gamepad_poll(time_us);  // the machine's game port (host/web/web_gamepad.h)
        hand_on_sound();
        pace(time_us);
    } else if (s_web.refreshes % UNPACED_YIELD_EVERY == 0) {
        emscripten_sleep(0);
    }
}

// What the program wrote after the last refresh (the text screen it ends
// on) stays on the canvas; the page itself offers the next run.
bool web_at_end(const PcFrame* last) {
    draw(last->pixels, last->width, last->height, nullptr);
    return false;
}

void web_close() {
    emscripten_html5_remove_all_event_listeners();
    host_held_reset();
}

}  // namespace

const HostFrontEnd host_web_front_end = {
    web_open, web_wants_frame, web_present, web_pump, nullptr, web_at_end, web_close,
};
