// The window front end: the scanned-out frame at 4:3 with nearest-neighbour
// scaling in a resizable SDL window, and the keyboard as scan codes.
//
// Keys the window keeps for itself (the program never sees them): F11 and
// Alt+Enter toggle full screen, F9 the inspector beside the picture; and for
// a program that asks for those conveniences (host/program_options.h) F10
// whole-multiple scaling, F12 the letter keypad, M the sound, P and Pause
// the pause (while paused, '.' steps the machine one refresh, P goes on).
// Every other key travels as its set 1 make and break
// bytes at the machine time of the pump that found it; a held key repeats as
// typematic makes. Losing the focus or being minimised pauses (which
// releases every held key). A click or touch on a point the program's
// pointer map names (host/pointer_keys.h) holds those keys while the button
// or finger is down. At the end the program's note (host/end_note.h) shows
// over its last screen; Space or a click plays again, Esc quits, and so
// does an Esc pressed again just before the program ended.
//
// The window and its events are here; the picture is drawn by
// window_draw.cpp and the inspector placed by window_machine_view.cpp, on the
// state they share (window_state.h).
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/front_end.h"
#include "host/held_keys.h"
#include "host/machine_view/machine_view.h"
#include "host/pause.h"
#include "host/pointer_keys.h"
#include "host/program_image.h"
#include "host/program_options.h"
#include "host/window/sdl_joystick.h"
#include "host/window/sdl_keys.h"
#include "host/window/window_audio.h"
#include "host/window/window_draw.h"
#include "host/window/window_fit.h"
#include "host/window/window_machine_view.h"
#include "host/window/window_mouse.h"
#include "host/window/window_pointer.h"
#include "host/window/window_scale.h"
#include "host/window/window_state.h"
#include "host/window/window_x11.h"
#include "host/session.h"
#include "host/sound.h"

HostWindowState host_window;

namespace {

constexpr Uint32 IDLE_WAIT_MS = 15;
// Esc pressed again this soon after the Esc before it, and this soon
// before the program ended (while its picture fades out, say), is taken as
// the end screen's Esc: the player meant to quit.
constexpr Uint64 ESC_AGAIN_MS = 3000;
static_assert(SDL_NUM_SCANCODES <= HOST_KEY_POSITIONS);

HostWindowState& s_win = host_window;

// Opens or closes the inspector beside the picture.
void toggle_inspector() {
    s_win.inspecting = !s_win.inspecting;
    host_window_place_inspector(s_win.window, s_win.inspecting, s_win.fullscreen);
    if (s_win.inspecting) {
        host_inspect_reset();
        if (s_win.renderer && !s_win.inspect_texture) {
            s_win.inspect_texture = SDL_CreateTexture(s_win.renderer, SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, HOST_INSPECT_W, HOST_INSPECT_H);
        }
    }
    s_win.redraw = true;
}

// The title names the keys the window keeps: those of the conveniences
// only for a program that asked for them.
void update_title() {
    const HostProgramOptions& program = host_program_options();
    std::string t = s_win.title;
    if (program.letter_keypad) t += s_win.keypad_letters ? "  [letter keypad on, F12]" : "  [F12: letter keypad]";
    t += program.pause_key ? "  [F11: full screen, F9: inspector, P: pause]" : "  [F11: full screen, F9: inspector]";
    if (program.mute_key) t += host_sound_muted() ? "  [sound off, M turns it on]" : "  [sound on, M turns it off]";
    SDL_SetWindowTitle(s_win.window, t.c_str());
}

void toggle_fullscreen() {
    s_win.fullscreen = !s_win.fullscreen;
    SDL_SetWindowFullscreen(s_win.window, s_win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s_win.redraw = true;
}

// --- Input.

// True when the window keeps the key for itself.
bool window_key(const SDL_KeyboardEvent& k, uint64_t time_us) {
    HostWindowKey does = host_window_key(k.keysym.scancode, k.keysym.mod, host_paused(), host_program_options());
    if (does == HostWindowKey::none) return false;
    if (does == HostWindowKey::step) {  // a held '.' steps on as it repeats
        host_pause_step();
        return true;
    }
    if (k.repeat) return true;
    switch (does) {
    case HostWindowKey::keypad_letters:
        s_win.keypad_letters = !s_win.keypad_letters;
        update_title();
        break;
    case HostWindowKey::sound:
        host_window_audio_set_muted(!host_sound_muted());
        update_title();
        break;
    case HostWindowKey::integer_scale:
        s_win.integer_scale = !s_win.integer_scale;
        s_win.redraw = true;
        break;
    case HostWindowKey::inspector:
        toggle_inspector();
        break;
    case HostWindowKey::pause:
        if (!s_win.ended) host_pause_toggle(time_us);
        s_win.redraw = true;
        break;
    default:
        toggle_fullscreen();
        break;
    }
    return true;
}

void key_down(const SDL_KeyboardEvent& k, uint64_t time_us) {
    if (window_key(k, time_us)) return;
    SDL_Scancode sc = k.keysym.scancode;
    if (s_win.ended) {
        if (k.repeat) return;
        if (sc == SDL_SCANCODE_SPACE && host_program_image_kept()) s_win.choice = EndChoice::again;
        if (sc == SDL_SCANCODE_ESCAPE) s_win.choice = EndChoice::quit;
        return;
    }
    if (host_paused()) {
        if (sc == SDL_SCANCODE_ESCAPE && !k.repeat) host_quit(time_us);
        return;
    }
    HostKey key;
    int position = sc;
    bool held = host_held_key(position, &key);
    // A key that was already down when the run began (the Space that chose
    // to play again, say) is not the new run's until it is pressed again.
    if (k.repeat && !held) return;
    if (!held && !host_sdl_key(sc, s_win.keypad_letters, &key)) return;
    if (sc == SDL_SCANCODE_ESCAPE && !k.repeat) {
        s_win.esc_down_ms[1] = s_win.esc_down_ms[0];
        s_win.esc_down_ms[0] = SDL_GetTicks64();
    }
    host_held_down(position, key, time_us);
}

void pause_for_the_player(uint64_t time_us) {
    if (s_win.ended) return;
    host_pause_set(true, time_us);
    s_win.redraw = true;
}

void window_event(const SDL_WindowEvent& w, uint64_t time_us) {
    // Events of the window set up first and then replaced (see window_open)
    // are not this window's.
    if (w.windowID != SDL_GetWindowID(s_win.window)) return;
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        pause_for_the_player(time_us);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        s_win.redraw = true;
        break;
    default:
        break;
    }
}

void ask_close(uint64_t time_us) {
    if (s_win.ended) {
        s_win.choice = EndChoice::quit;
        return;
    }
    host_quit(time_us);
}

// Where the picture lies in the window now.
SDL_Rect picture_in_window() {
    int w = 0, h = 0;
    SDL_GetWindowSize(s_win.window, &w, &h);
    return host_window_picture_rect(host_window_picture_area_w(w, h), h);
}

void handle(const SDL_Event& e, uint64_t time_us) {
    // The machine's mouse sees every move and press (host/window/window_mouse.h).
    if (!s_win.ended) host_window_mouse_event(e, picture_in_window(), time_us);
    switch (e.type) {
    case SDL_QUIT:
        ask_close(time_us);
        break;
    case SDL_WINDOWEVENT:
        window_event(e.window, time_us);
        break;
    case SDL_KEYDOWN:
        key_down(e.key, time_us);
        break;
    case SDL_KEYUP:
        host_held_up(e.key.keysym.scancode, time_us);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            host_window_pointer_down(WINDOW_MOUSE_POINTER, e.button.x, e.button.y, time_us);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            host_pointer_up(WINDOW_MOUSE_POINTER, time_us);
        }
        break;
    case SDL_FINGERDOWN:
        host_window_finger(e.tfinger, true, time_us);
        break;
    case SDL_FINGERUP:
        host_window_finger(e.tfinger, false, time_us);
        break;
    default:
        break;
    }
}

void pump_events(uint64_t time_us) {
    if (host_window_x11_lost()) return;
    host_window_x11_keep();
    SDL_Event e;
    while (!host_window_x11_lost() && SDL_PollEvent(&e)) handle(e, time_us);
    host_sdl_joystick_poll(time_us);
}

// Waits a moment and handles what came. (Polling: SDL's own waiting wakes
// itself through a second connection to the display, which this front end
// would rather not depend on.)
void wait_events() {
    if (host_window_x11_lost()) return;
    SDL_Delay(IDLE_WAIT_MS);
    pump_events(pc_clock_us());
    if (s_win.redraw) host_window_draw();
}

// --- Set-up.

// True when the renderer draws through OpenGL rasterised on the CPU (as
// under a virtual X server): it costs far more than SDL's own software
// renderer for a picture this simple.
bool on_software_gl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int RENDERER_GL = 0x1F01;
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(RENDERER_GL) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe") ||
           std::strstr(text, "Software Rasterizer");
}

void destroy_window() {
    if (s_win.inspect_texture) SDL_DestroyTexture(s_win.inspect_texture);
    s_win.inspect_texture = nullptr;
    if (s_win.texture) SDL_DestroyTexture(s_win.texture);
    if (s_win.renderer) SDL_DestroyRenderer(s_win.renderer);
    if (s_win.window) SDL_DestroyWindow(s_win.window);
    s_win.texture = nullptr;
    s_win.texture_w = s_win.texture_h = 0;
    s_win.renderer = nullptr;
    s_win.window = nullptr;
}

void window_close() {
    // With the display gone, SDL would only meet the broken connection again.
    if (host_window_x11_lost()) return;
    host_window_audio_close();
    host_sdl_joystick_close();
    destroy_window();
    SDL_Quit();
}

bool fail(std::string* error, const char* what) {
    *error = std::string("cannot open the window: ") + what + ": " + SDL_GetError() +
             " (--headless needs no display)";
    window_close();
    return false;
}

// The window's size for --scale, shrunk to what the desktop has room for
// (its panels and the window's frame left out), keeping 4:3.
void window_size(const HostOptions& options, int* w, int* h) {
    *w = WINDOW_MIN_W * options.scale;
    *h = WINDOW_MIN_H * options.scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    int room_w = std::max(WINDOW_MIN_W, usable.w), room_h = std::max(WINDOW_MIN_H, usable.h - WINDOW_FRAME_ALLOWANCE);
    if (*w > room_w) {
        *w = room_w;
        *h = room_w * 3 / 4;
    }
    if (*h > room_h) {
        *h = room_h;
        *w = room_h * 4 / 3;
    }
}

// The picture is 320 x 200 shown at 4:3, as the monitor stretched it.
const char* create_window(const HostOptions& options) {
    int w = 0, h = 0;
    window_size(options, &w, &h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (s_win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s_win.window = SDL_CreateWindow(s_win.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s_win.window) return "window";
    host_window_x11_watch(s_win.window);
    if (s_win.surface_only) {
        SDL_Surface* surface = SDL_GetWindowSurface(s_win.window);
        if (surface && surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000 &&
            surface->format->Gmask == 0x0000FF00 && surface->format->Bmask == 0x000000FF) {
            return nullptr;
        }
    }
    // No vsync: the machine keeps its own 70 Hz and must not be held to the
    // monitor's rate.
    s_win.renderer = SDL_CreateRenderer(s_win.window, -1, 0);
    if (!s_win.renderer) s_win.renderer = SDL_CreateRenderer(s_win.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s_win.renderer) return "renderer";
    return nullptr;
}

bool window_open(const HostOptions& options, const char* title, std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The run catches Ctrl+C, SIGTERM and SIGHUP itself; touches come as
    // touches, not as a mouse as well.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(error, "video");
    s_win.title = title;
    s_win.keypad_letters = options.keypad_letters && host_program_options().letter_keypad;
    s_win.fullscreen = options.fullscreen;
    s_win.integer_scale = options.integer_scale;
    const char* failed = create_window(options);
    // A renderer the user chose stays; otherwise CPU-rasterised OpenGL gives
    // way to our own scaling into the window surface (with no OpenGL under
    // it either), or where that surface's pixels are not ours, to SDL's
    // software renderer.
    if (!failed && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && on_software_gl(s_win.renderer)) {
        destroy_window();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s_win.surface_only = true;
        failed = create_window(options);
    }
    if (failed) return fail(error, failed);
    SDL_SetWindowMinimumSize(s_win.window, WINDOW_MIN_W, WINDOW_MIN_H);
    if (options.inspect) toggle_inspector();
    host_window_audio_open(options.mute);
    host_sdl_joystick_open();
    host_sdl_joystick_poll(0);  // the sticks plugged in from the start
    update_title();
    host_window_draw();
    return true;
}

bool window_wants_frame(uint64_t, uint64_t) { return !host_window_x11_lost(); }

// Most refreshes show what the last one did; drawing only on a change, and
// only where it changed, keeps a program that waits for the retrace from
// costing a core.
void window_present(const PcFrame* frame) {
    if (host_window_x11_lost()) return;
    // With the inspector open every refresh is drawn whole: it shows the
    // machine live.
    if (s_win.inspecting) {
        host_inspect_observe(frame->time_us);
        s_win.redraw = true;
    }
    bool same_size = frame->width == s_win.frame_w && frame->height == s_win.frame_h;
    bool graphics = frame->width == PC_SCREEN_W && frame->height == PC_SCREEN_H;
    const bool rows_known =
        frame->changed_rows && frame->changed_since != 0 && frame->changed_since == s_win.frame_number;
    s_win.frame_number = frame->number;
    if (!s_win.redraw && same_size && graphics && !host_window_overlay_shown() && s_win.shown_is_frame && !s_win.renderer) {
        // Where the machine says what changed, the picture needs no look.
        static PcRowChange looked[PC_SCREEN_H];
        if (!rows_known) host_row_changes(s_win.frame, frame->pixels, looked);
        const PcRowChange* rows = rows_known ? frame->changed_rows : looked;
        std::vector<HostBox> boxes = host_boxes_of_rows(rows, HOST_WINDOW_MOST_BOXES);
        if (boxes.empty()) return;
        // Only what changed is taken; with nothing drawn over the picture the
        // window draws from the frame itself (the next compose makes the
        // picture with an overlay whole again).
        for (int y = 0; y < PC_SCREEN_H; ++y) {
            if (rows[y].left > rows[y].right) continue;
            const size_t from = size_t(y) * PC_SCREEN_W + size_t(rows[y].left);
            std::memcpy(s_win.frame + from, frame->pixels + from, WINDOW_PIXEL_BYTES * size_t(rows[y].right - rows[y].left + 1));
        }
        host_window_draw_to_surface(s_win.frame, PC_SCREEN_W, PC_SCREEN_H, HostWindowChanged{boxes, false, rows});
        return;
    }
    size_t bytes = size_t(frame->width) * size_t(frame->height) * WINDOW_PIXEL_BYTES;
    bool overlay_fresh = s_win.shown_is_frame == !host_window_overlay_shown();
    if (!s_win.redraw && same_size && overlay_fresh && std::memcmp(s_win.frame, frame->pixels, bytes) == 0) return;
    std::memcpy(s_win.frame, frame->pixels, bytes);
    s_win.frame_w = frame->width;
    s_win.frame_h = frame->height;
    host_window_draw();
}

void window_pump(uint64_t time_us) {
    pump_events(time_us);
    if (host_window_x11_lost()) host_quit(time_us);
    if (s_win.redraw) host_window_draw();
}

void window_paused() {
    if (host_window_x11_lost()) {
        host_quit(pc_clock_us());
        return;
    }
    wait_events();
}

bool esc_pressed_again() {
    Uint64 now = SDL_GetTicks64(), last = s_win.esc_down_ms[0], before = s_win.esc_down_ms[1];
    return before != 0 && last - before <= ESC_AGAIN_MS && now - last <= ESC_AGAIN_MS;
}

bool window_at_end(const PcFrame* last) {
    if (host_window_x11_lost()) return false;
    bool quit = esc_pressed_again();
    s_win.esc_down_ms[0] = s_win.esc_down_ms[1] = 0;
    if (quit) return false;
    size_t bytes = size_t(last->width) * size_t(last->height) * WINDOW_PIXEL_BYTES;
    std::memcpy(s_win.frame, last->pixels, bytes);
    s_win.frame_number = 0;  // scanned out apart from the refreshes
    s_win.frame_w = last->width;
    s_win.frame_h = last->height;
    s_win.ended = true;
    s_win.choice = EndChoice::none;
    host_window_draw();
    while (s_win.choice == EndChoice::none && !host_quit_asked() && !host_window_x11_lost()) wait_events();
    s_win.ended = false;
    s_win.redraw = true;
    return s_win.choice == EndChoice::again;
}

}  // namespace

const HostFrontEnd host_window_front_end = {
    window_open, window_wants_frame, window_present, window_pump, window_paused, window_at_end, window_close,
};
