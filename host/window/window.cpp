// The window front end: the scanned-out frame at 4:3 with nearest-neighbour
// scaling in a resizable SDL window, and the keyboard as scan codes.
//
// Keys the window keeps for itself (the program never sees them): F11 and
// Alt+Enter toggle full screen, F9 the inspector beside the picture, F10
// whole-multiple scaling, F12 the letter keypad, M the sound, P and Pause the pause (while paused,
// '.' steps the machine one refresh). Every other key travels as its set 1 make and break
// bytes at the machine time of the pump that found it; a held key repeats as
// typematic makes. Losing the focus or being minimised pauses (which
// releases every held key). A click or touch on a point the program's
// pointer map names (host/pointer_keys.h) holds those keys while the button
// or finger is down. At the end the program's note (host/end_note.h) shows
// over its last screen; Space or a click plays again, Esc quits, and so
// does an Esc pressed again just before the program ended.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/front_end.h"
#include "host/held_keys.h"
#include "host/machine_view/machine_view.h"
#include "host/machine_view/machine_view_window.h"
#include "host/overlay.h"
#include "host/pause.h"
#include "host/pointer_keys.h"
#include "host/window/sdl_keys.h"
#include "host/end_note.h"
#include "host/session.h"
#include "host/sound.h"
#include "host/window/window_audio.h"
#include "host/window/window_fit.h"
#include "host/window/window_scale.h"
#include "host/window/window_x11.h"

namespace {

constexpr int MOUSE_POINTER = 0;
constexpr int FIRST_FINGER_POINTER = 1;
constexpr Uint32 IDLE_WAIT_MS = 15;
// Esc pressed again this soon after the Esc before it, and this soon
// before the program ended (while its picture fades out, say), is taken as
// the end screen's Esc: the player meant to quit.
constexpr Uint64 ESC_AGAIN_MS = 3000;
constexpr int FRAME_ALLOWANCE = 48;  // title bar and borders, which the window's size leaves out
static_assert(SDL_NUM_SCANCODES <= HOST_KEY_POSITIONS);

enum class EndChoice { none, again, quit };

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // null: the picture goes to the window surface
    SDL_Texture* texture = nullptr;
    int texture_w = 0, texture_h = 0;
    std::string title;
    bool keypad_letters = true;
    bool fullscreen = false;
    bool integer_scale = false;
    bool surface_only = false;              // try the window surface before a renderer
    uint32_t frame[PC_FRAME_MAX_PIXELS] = {};  // the machine's last picture
    uint64_t frame_number = 0;                 // the refresh it is of; 0: not known
    int frame_w = PC_SCREEN_W, frame_h = PC_SCREEN_H;
    uint32_t shown[PC_FRAME_MAX_PIXELS] = {};  // as last composed, with what the window draws over it
    bool shown_is_frame = false;            // the screen shows the frame with nothing over it
    bool redraw = true;                     // the screen needs it again
    bool ended = false;                     // the program has ended: the end screen is up
    EndChoice choice = EndChoice::none;
    Uint64 esc_down_ms[2] = {0, 0};         // the last two Esc presses the program got, latest first
    // The inspector beside the picture (F9).
    bool inspecting = false;
    int before_inspect_w = 0, before_inspect_h = 0;  // the window's size before it opened
    int before_inspect_x = 0, before_inspect_y = 0;  // and its place
    int inspect_w = 0, inspect_h = 0;                // the size opening gave it
    int inspect_x = 0, inspect_y = 0;                // and the place
    SDL_Texture* inspect_texture = nullptr;
    uint32_t inspect_pixels[HOST_INSPECT_W * HOST_INSPECT_H] = {};
    uint64_t drawn_since_ms = 0;  // pictures drawn in the wall second from this
    int drawn = 0;
    double drawn_per_second = 0;
};

Window s_win;

void update_title() {
    std::string t = s_win.title + (s_win.keypad_letters ? "  [letter keypad on, F12]" : "  [F12: letter keypad]") +
                    "  [F11: full screen, F9: inspector, P: pause]" +
                    (host_sound_muted() ? "  [sound off, M]" : "  [M: sound off]");
    SDL_SetWindowTitle(s_win.window, t.c_str());
}

void toggle_fullscreen() {
    s_win.fullscreen = !s_win.fullscreen;
    SDL_SetWindowFullscreen(s_win.window, s_win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s_win.redraw = true;
}

// The picture's place in an area of w x h: the largest 4:3 rectangle, or
// with whole-multiple scaling the largest whole multiple of 320 x 200,
// centred.
SDL_Rect picture_rect(int w, int h) {
    if (s_win.integer_scale) {
        // Whole multiples of the graphics picture's size; the text screen
        // takes those of 320 x 200.
        const bool text = s_win.frame_w == PC_TEXT_W && s_win.frame_h == PC_TEXT_H;
        const int bw = text ? PC_SCREEN_W : std::max(1, s_win.frame_w);
        const int bh = text ? PC_SCREEN_H : std::max(1, s_win.frame_h);
        int k = std::max(1, std::min(w / bw, h / bh));
        int pw = bw * k, ph = bh * k;
        return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
    }
    int pw = w, ph = w * 3 / 4;
    if (ph > h) {
        ph = h;
        pw = h * 4 / 3;
    }
    return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// The width left to the picture in a window of w x h.
int picture_area_w(int w, int h) {
    return s_win.inspecting ? std::max(0, w - host_inspector_view_width(h)) : w;
}

// --- The inspector.

// Opening the inspector widens the window by its area (and makes it at
// least as high), closing gives the window back the size and the place it
// had; the picture keeps its size. The window never grows past the
// desktop's room: it moves over to fit, and where even that is not enough
// the picture makes room, as it does full screen.
void toggle_inspector() {
    s_win.inspecting = !s_win.inspecting;
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(s_win.window, &w, &h);
    SDL_GetWindowPosition(s_win.window, &x, &y);
    if (s_win.inspecting) {
        int k = host_inspector_view_factor(h);
        s_win.before_inspect_w = w;
        s_win.before_inspect_h = h;
        s_win.before_inspect_x = x;
        s_win.before_inspect_y = y;
        HostWindowArea room{x, y, w + HOST_INSPECT_W * k, std::max(h, HOST_INSPECT_H * k)};
        SDL_Rect usable;
        int display = SDL_GetWindowDisplayIndex(s_win.window);
        if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            room = host_window_fit(room, HostWindowArea{usable.x, usable.y, usable.w, usable.h - FRAME_ALLOWANCE});
        }
        s_win.inspect_w = room.w;
        s_win.inspect_h = room.h;
        s_win.inspect_x = room.x;
        s_win.inspect_y = room.y;
        SDL_SetWindowMinimumSize(s_win.window, 320 + HOST_INSPECT_W, HOST_INSPECT_H);
        if (!s_win.fullscreen) {
            SDL_SetWindowSize(s_win.window, room.w, room.h);
            if (room.x != x || room.y != y) SDL_SetWindowPosition(s_win.window, room.x, room.y);
        }
        host_inspect_reset();
        if (s_win.renderer && !s_win.inspect_texture) {
            s_win.inspect_texture = SDL_CreateTexture(s_win.renderer, SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, HOST_INSPECT_W, HOST_INSPECT_H);
        }
    } else {
        SDL_SetWindowMinimumSize(s_win.window, 320, 240);
        // Back to the size it had, unless the player has resized it since.
        bool as_left = w == s_win.inspect_w && h == s_win.inspect_h;
        int back_w = as_left ? s_win.before_inspect_w : std::max(320, w - host_inspector_view_width(h));
        if (!s_win.fullscreen) SDL_SetWindowSize(s_win.window, back_w, as_left ? s_win.before_inspect_h : h);
        // Back where it was, unless the player has moved it since.
        if (!s_win.fullscreen && as_left && (x != s_win.before_inspect_x || y != s_win.before_inspect_y) &&
            x == s_win.inspect_x && y == s_win.inspect_y) {
            SDL_SetWindowPosition(s_win.window, s_win.before_inspect_x, s_win.before_inspect_y);
        }
    }
    s_win.redraw = true;
}

void render_inspector() {
    uint64_t now = SDL_GetTicks64();
    if (now - s_win.drawn_since_ms >= 1000) {
        s_win.drawn_per_second = s_win.drawn * 1000.0 / double(now - s_win.drawn_since_ms);
        s_win.drawn_since_ms = now;
        s_win.drawn = 0;
    }
    host_inspect_render(s_win.inspect_pixels, HostInspectHost{s_win.drawn_per_second, host_paused()});
}

// --- Drawing.

// Where the picture changed since the last draw; with full, all of it and
// the borders (the window needs a full redraw).
struct Changed {
    std::vector<HostBox> boxes;
    bool full;
    const PcRowChange* rows = nullptr;  // what changed in each row, when known
};

// At most this many boxes go to the display for one frame.
constexpr int MOST_BOXES = 6;

bool overlay_shown() { return s_win.ended || host_paused(); }

void compose() {
    size_t n = size_t(s_win.frame_w) * size_t(s_win.frame_h);
    std::memcpy(s_win.shown, s_win.frame, n * 4);
    s_win.shown_is_frame = !overlay_shown();
    if (s_win.ended) {
        host_overlay_note(s_win.shown, s_win.frame_w, s_win.frame_h, host_end_lines());
        host_overlay_bottom_line(s_win.shown, s_win.frame_w, s_win.frame_h, HOST_END_CHOICES);
    } else if (host_paused()) {
        host_overlay_paused(s_win.shown, s_win.frame_w, s_win.frame_h);
    }
}

// Nearest-neighbour scaling of a whole picture of any size straight into
// the window's pixels: each source row is widened once and copied down for
// the rows that repeat it.
void scale_whole(const uint32_t* pixels, int sw, int sh, SDL_Surface* surface, const SDL_Rect& r) {
    auto* base = static_cast<uint8_t*>(surface->pixels);
    static std::vector<uint16_t> columns;  // source column of each window column
    static int columns_for = 0;
    if (int(columns.size()) != r.w || columns_for != sw) {
        columns.resize(size_t(r.w));
        for (int x = 0; x < r.w; ++x) columns[size_t(x)] = uint16_t(x * sw / r.w);
        columns_for = sw;
    }
    const uint32_t* widened_from = nullptr;
    uint32_t* widened = nullptr;
    for (int y = 0; y < r.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + size_t(r.y + y) * surface->pitch) + r.x;
        const uint32_t* src = pixels + (y * sh / r.h) * sw;
        if (src == widened_from) {
            std::memcpy(row, widened, size_t(r.w) * 4);
            continue;
        }
        for (int x = 0; x < r.w; ++x) row[x] = src[columns[size_t(x)]];
        widened_from = src;
        widened = row;
    }
}

// Straight into the window's own pixels: the graphics picture only where it
// changed, and only those parts handed to the display; anything else whole.
// Without a GPU this costs a fraction of what a scaled renderer copy does.
void draw_to_surface(const uint32_t* pixels, int sw, int sh, const Changed& changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(s_win.window);
    if (!surface || SDL_LockSurface(surface) != 0) return;
    int area_w = picture_area_w(surface->w, surface->h);
    SDL_Rect r = picture_rect(area_w, surface->h);
    r.w = std::min(r.w, area_w);
    r.h = std::min(r.h, surface->h);
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    bool full = changed.full || sw != PC_SCREEN_W || sh != PC_SCREEN_H;
    if (full) {
        SDL_Rect borders[4] = {{0, 0, area_w, r.y},
                               {0, r.y + r.h, area_w, surface->h - r.y - r.h},
                               {0, r.y, r.x, r.h},
                               {r.x + r.w, r.y, area_w - r.x - r.w, r.h}};
        SDL_FillRects(surface, borders, 4, 0);
    }
    std::vector<SDL_Rect> parts;
    if (r.w > 0 && r.h > 0 && (sw != PC_SCREEN_W || sh != PC_SCREEN_H)) {
        scale_whole(pixels, sw, sh, surface, r);
    } else if (r.w > 0 && r.h > 0) {
        const HostPictureArea area{static_cast<uint8_t*>(surface->pixels), surface->pitch, r.x, r.y, r.w, r.h};
        std::vector<HostBox> boxes = full ? std::vector<HostBox>{HOST_WHOLE_FRAME} : changed.boxes;
        for (const HostBox& box : boxes) {
            const HostBox drawn = host_scale_box(pixels, box, area, full ? nullptr : changed.rows);
            if (drawn.right >= drawn.left && drawn.bottom >= drawn.top)
                parts.push_back({r.x + drawn.left, r.y + drawn.top, drawn.right - drawn.left + 1, drawn.bottom - drawn.top + 1});
        }
    }
    if (s_win.inspecting) host_inspector_view_to_surface(surface, s_win.inspect_pixels);
    SDL_UnlockSurface(surface);
    if (full) SDL_UpdateWindowSurface(s_win.window);
    else if (!parts.empty()) SDL_UpdateWindowSurfaceRects(s_win.window, parts.data(), int(parts.size()));
}

void draw_with_renderer(const uint32_t* pixels, int sw, int sh) {
    if (!s_win.texture || s_win.texture_w != sw || s_win.texture_h != sh) {
        if (s_win.texture) SDL_DestroyTexture(s_win.texture);
        s_win.texture = SDL_CreateTexture(s_win.renderer, SDL_PIXELFORMAT_RGB888,
                                          SDL_TEXTUREACCESS_STREAMING, sw, sh);
        s_win.texture_w = sw;
        s_win.texture_h = sh;
        if (!s_win.texture) return;
    }
    SDL_UpdateTexture(s_win.texture, nullptr, pixels, sw * 4);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s_win.renderer, &w, &h);
    SDL_Rect r = picture_rect(picture_area_w(w, h), h);
    SDL_SetRenderDrawColor(s_win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s_win.renderer);
    SDL_RenderCopy(s_win.renderer, s_win.texture, nullptr, &r);
    if (s_win.inspecting && s_win.inspect_texture) {
        SDL_Rect inspector = host_inspector_view_rect(w, h);
        SDL_UpdateTexture(s_win.inspect_texture, nullptr, s_win.inspect_pixels, HOST_INSPECT_W * 4);
        SDL_RenderCopy(s_win.renderer, s_win.inspect_texture, nullptr, &inspector);
    }
    SDL_RenderPresent(s_win.renderer);
}

// The frame with what the window draws over it, whole.
void draw() {
    if (host_window_x11_lost()) return;
    compose();
    if (s_win.inspecting) render_inspector();
    s_win.redraw = false;
    ++s_win.drawn;
    if (!s_win.renderer) {
        draw_to_surface(s_win.shown, s_win.frame_w, s_win.frame_h, Changed{{}, true});
        return;
    }
    draw_with_renderer(s_win.shown, s_win.frame_w, s_win.frame_h);
}

// --- Input.

// True when the window keeps the key for itself.
bool window_key(const SDL_KeyboardEvent& k, uint64_t time_us) {
    HostWindowKey does = host_window_key(k.keysym.scancode, k.keysym.mod, host_paused());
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
        if (sc == SDL_SCANCODE_SPACE) s_win.choice = EndChoice::again;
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

// A pointer at window point (x, y) holds the key the pointer map names there,
// if any; on the end screen, a press anywhere plays again.
void pointer_down(int pointer, int x, int y, uint64_t time_us) {
    if (s_win.ended) {
        s_win.choice = EndChoice::again;
        return;
    }
    if (host_paused() || s_win.frame_w != PC_SCREEN_W) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(s_win.window, &w, &h);
    SDL_Rect r = picture_rect(picture_area_w(w, h), h);
    if (r.w <= 0 || r.h <= 0 || x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return;
    HostKey keys[HOST_POINTER_KEYS];
    int px = (x - r.x) * PC_SCREEN_W / r.w, py = (y - r.y) * PC_SCREEN_H / r.h;
    host_pointer_down(pointer, keys, host_pointer_keys(px, py, keys), time_us);
}

int finger_pointer(SDL_FingerID id) {
    return FIRST_FINGER_POINTER + int(uint64_t(id) % uint64_t(HOST_POINTER_POSITIONS - 1));
}

void finger(const SDL_TouchFingerEvent& f, bool down, uint64_t time_us) {
    int pointer = finger_pointer(f.fingerId);
    if (!down) {
        host_pointer_up(pointer, time_us);
        return;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(s_win.window, &w, &h);
    pointer_down(pointer, int(f.x * float(w)), int(f.y * float(h)), time_us);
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

void handle(const SDL_Event& e, uint64_t time_us) {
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
            pointer_down(MOUSE_POINTER, e.button.x, e.button.y, time_us);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            host_pointer_up(MOUSE_POINTER, time_us);
        }
        break;
    case SDL_FINGERDOWN:
        finger(e.tfinger, true, time_us);
        break;
    case SDL_FINGERUP:
        finger(e.tfinger, false, time_us);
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
}

// Waits a moment and handles what came. (Polling: SDL's own waiting wakes
// itself through a second connection to the display, which this front end
// would rather not depend on.)
void wait_events() {
    if (host_window_x11_lost()) return;
    SDL_Delay(IDLE_WAIT_MS);
    pump_events(pc_clock_us());
    if (s_win.redraw) draw();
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
    *w = 320 * options.scale;
    *h = 240 * options.scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    int room_w = std::max(320, usable.w), room_h = std::max(240, usable.h - FRAME_ALLOWANCE);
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
    s_win.keypad_letters = options.keypad_letters;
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
    SDL_SetWindowMinimumSize(s_win.window, 320, 240);
    if (options.inspect) toggle_inspector();
    host_window_audio_open(options.mute);
    update_title();
    draw();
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
    if (!s_win.redraw && same_size && graphics && !overlay_shown() && s_win.shown_is_frame && !s_win.renderer) {
        // Where the machine says what changed, the picture needs no look.
        static PcRowChange looked[PC_SCREEN_H];
        if (!rows_known) host_row_changes(s_win.frame, frame->pixels, looked);
        const PcRowChange* rows = rows_known ? frame->changed_rows : looked;
        std::vector<HostBox> boxes = host_boxes_of_rows(rows, MOST_BOXES);
        if (boxes.empty()) return;
        // Only what changed is taken; with nothing drawn over the picture the
        // window draws from the frame itself (the next compose makes the
        // picture with an overlay whole again).
        for (int y = 0; y < PC_SCREEN_H; ++y) {
            if (rows[y].left > rows[y].right) continue;
            const size_t from = size_t(y) * PC_SCREEN_W + size_t(rows[y].left);
            std::memcpy(s_win.frame + from, frame->pixels + from, sizeof(uint32_t) * size_t(rows[y].right - rows[y].left + 1));
        }
        draw_to_surface(s_win.frame, PC_SCREEN_W, PC_SCREEN_H, Changed{boxes, false, rows});
        return;
    }
    size_t bytes = size_t(frame->width) * size_t(frame->height) * 4;
    bool overlay_fresh = s_win.shown_is_frame == !overlay_shown();
    if (!s_win.redraw && same_size && overlay_fresh && std::memcmp(s_win.frame, frame->pixels, bytes) == 0) return;
    std::memcpy(s_win.frame, frame->pixels, bytes);
    s_win.frame_w = frame->width;
    s_win.frame_h = frame->height;
    draw();
}

void window_pump(uint64_t time_us) {
    pump_events(time_us);
    if (host_window_x11_lost()) host_quit(time_us);
    if (s_win.redraw) draw();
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
    size_t bytes = size_t(last->width) * size_t(last->height) * 4;
    std::memcpy(s_win.frame, last->pixels, bytes);
    s_win.frame_number = 0;  // scanned out apart from the refreshes
    s_win.frame_w = last->width;
    s_win.frame_h = last->height;
    s_win.ended = true;
    s_win.choice = EndChoice::none;
    draw();
    while (s_win.choice == EndChoice::none && !host_quit_asked() && !host_window_x11_lost()) wait_events();
    s_win.ended = false;
    s_win.redraw = true;
    return s_win.choice == EndChoice::again;
}

}  // namespace

const HostFrontEnd host_window_front_end = {
    window_open, window_wants_frame, window_present, window_pump, window_paused, window_at_end, window_close,
};
