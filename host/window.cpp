// The window front end: the scanned-out frame at 4:3 with nearest-neighbour
// scaling in a resizable SDL window, and the keyboard as scan codes.
//
// Keys the window keeps for itself (the program never sees them): F11 and
// Alt+Enter toggle full screen, F12 toggles the letter keypad. Every other
// key travels as its set 1 make and break bytes at the machine time of the
// pump that found it; a held key repeats as typematic makes. Losing the
// focus releases every held key.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/front_end.h"
#include "host/held_keys.h"
#include "host/sdl_keys.h"
#include "host/window_scale.h"

namespace {

// Closing the window holds Esc down, the program's own way out, and gives
// the program this long (wall clock) to end before it is ended for it.
constexpr uint64_t kCloseGraceMs = 3000;
constexpr HostKey kEsc = {0x01, false};
constexpr int kFramePixels = PC_SCREEN_W * PC_SCREEN_H;
static_assert(SDL_NUM_SCANCODES <= HOST_KEY_POSITIONS);

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // null: the picture goes to the window surface
    SDL_Texture* texture = nullptr;
    std::string title;
    bool keypad_letters = false;
    bool fullscreen = false;
    bool surface_only = false;             // try the window surface before a renderer
    uint32_t shown[kFramePixels] = {};     // the picture on screen
    bool redraw = true;                    // the screen needs it again
    bool close_asked = false;
    uint64_t close_asked_ms = 0;
};

Window s_win;

void update_title() {
    std::string t = s_win.title + (s_win.keypad_letters ? "  [letter keypad on, F12]"
                                                        : "  [F12: letter keypad]");
    SDL_SetWindowTitle(s_win.window, t.c_str());
}

void toggle_fullscreen() {
    s_win.fullscreen = !s_win.fullscreen;
    SDL_SetWindowFullscreen(s_win.window, s_win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s_win.redraw = true;
}

// True when the window keeps the key for itself.
bool window_key(const SDL_KeyboardEvent& k) {
    SDL_Scancode sc = k.keysym.scancode;
    bool alt_enter = (sc == SDL_SCANCODE_RETURN && (k.keysym.mod & KMOD_ALT));
    if (sc != SDL_SCANCODE_F11 && sc != SDL_SCANCODE_F12 && !alt_enter) return false;
    if (k.repeat) return true;
    if (sc == SDL_SCANCODE_F12) {
        s_win.keypad_letters = !s_win.keypad_letters;
        update_title();
    } else {
        toggle_fullscreen();
    }
    return true;
}

void key_down(const SDL_KeyboardEvent& k, uint64_t time_us) {
    if (window_key(k)) return;
    HostKey key;
    int position = k.keysym.scancode;
    if (!host_held_key(position, &key) &&
        !host_sdl_key(k.keysym.scancode, s_win.keypad_letters, &key)) {
        return;
    }
    host_held_down(position, key, time_us);
}

void ask_close(uint64_t time_us) {
    if (s_win.close_asked) pc_exit(0);  // asked twice: no more waiting
    s_win.close_asked = true;
    s_win.close_asked_ms = SDL_GetTicks64();
    host_key_send(kEsc, true, time_us);
}

void window_event(const SDL_WindowEvent& w, uint64_t time_us) {
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        host_held_up_all(time_us);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        s_win.redraw = true;
        break;
    default:
        break;
    }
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
    default:
        break;
    }
}

// The largest 4:3 rectangle that fits the window, centred.
SDL_Rect picture_rect(int w, int h) {
    int pw = w, ph = w * 3 / 4;
    if (ph > h) {
        ph = h;
        pw = h * 4 / 3;
    }
    return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// Where the picture changed since the last draw; with full, all of it and
// the borders (the window needs a full redraw).
struct Changed {
    std::vector<HostBox> boxes;
    bool full;
};

// At most this many boxes go to the display for one frame.
constexpr int kMostBoxes = 6;

// Nearest-neighbour scaling straight into the window's own pixels, only
// where the picture changed, and only those parts handed to the display.
// Without a GPU this costs a fraction of what a scaled renderer copy does.
void draw_to_surface(const uint32_t* pixels, const Changed& changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(s_win.window);
    if (!surface || SDL_LockSurface(surface) != 0) return;
    SDL_Rect r = picture_rect(surface->w, surface->h);
    if (changed.full) {
        SDL_Rect borders[2] = {{0, 0, r.x, surface->h}, {r.x + r.w, 0, surface->w - r.x - r.w, surface->h}};
        if (r.y > 0) {
            borders[0] = {0, 0, surface->w, r.y};
            borders[1] = {0, r.y + r.h, surface->w, surface->h - r.y - r.h};
        }
        SDL_FillRects(surface, borders, 2, 0);
    }
    const HostPictureArea area{static_cast<uint8_t*>(surface->pixels), surface->pitch, r.x, r.y, r.w, r.h};
    std::vector<SDL_Rect> parts;
    for (const HostBox& box : changed.boxes) {
        const HostBox drawn = host_scale_box(pixels, box, area);
        if (drawn.right >= drawn.left && drawn.bottom >= drawn.top)
            parts.push_back({r.x + drawn.left, r.y + drawn.top, drawn.right - drawn.left + 1, drawn.bottom - drawn.top + 1});
    }
    SDL_UnlockSurface(surface);
    if (changed.full) SDL_UpdateWindowSurface(s_win.window);
    else if (!parts.empty()) SDL_UpdateWindowSurfaceRects(s_win.window, parts.data(), int(parts.size()));
}

void draw(const uint32_t* pixels, const Changed& changed) {
    if (!s_win.renderer) {
        draw_to_surface(pixels, changed);
        return;
    }
    SDL_UpdateTexture(s_win.texture, nullptr, pixels, PC_SCREEN_W * 4);
    SDL_SetRenderDrawColor(s_win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s_win.renderer);
    SDL_RenderCopy(s_win.renderer, s_win.texture, nullptr, nullptr);
    SDL_RenderPresent(s_win.renderer);
}

// True when the renderer draws through OpenGL rasterised on the CPU (as
// under a virtual X server): it costs far more than SDL's own software
// renderer for a picture this simple.
bool on_software_gl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe") ||
           std::strstr(text, "Software Rasterizer");
}

void destroy_window() {
    if (s_win.texture) SDL_DestroyTexture(s_win.texture);
    if (s_win.renderer) SDL_DestroyRenderer(s_win.renderer);
    if (s_win.window) SDL_DestroyWindow(s_win.window);
    s_win.texture = nullptr;
    s_win.renderer = nullptr;
    s_win.window = nullptr;
}

void window_close() {
    destroy_window();
    SDL_Quit();
}

bool fail(std::string* error, const char* what) {
    *error = std::string("cannot open the window: ") + what + ": " + SDL_GetError() +
             " (--headless needs no display)";
    window_close();
    return false;
}

// The picture is 320 x 200 shown at 4:3, as the monitor stretched it.
const char* create_window(const HostOptions& options) {
    int w = 320 * options.scale, h = 240 * options.scale;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (s_win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s_win.window = SDL_CreateWindow(s_win.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s_win.window) return "window";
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
    SDL_RenderSetLogicalSize(s_win.renderer, 320, 240);
    s_win.texture = SDL_CreateTexture(s_win.renderer, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, PC_SCREEN_W, PC_SCREEN_H);
    if (!s_win.texture) return "texture";
    return nullptr;
}

bool window_open(const HostOptions& options, const char* title, std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(error, "video");
    s_win.title = title;
    s_win.keypad_letters = options.keypad_letters;
    s_win.fullscreen = options.fullscreen;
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
    update_title();
    draw(s_win.shown, Changed{{HOST_WHOLE_FRAME}, true});
    return true;
}

bool window_wants_frame(uint64_t, uint64_t) { return true; }

// Most refreshes show what the last one did; drawing only on a change keeps
// a program that waits for the retrace from costing a core.
void window_present(const PcFrame* frame) {
    Changed changed{{HOST_WHOLE_FRAME}, s_win.redraw};
    if (!changed.full) {
        changed.boxes = host_changed_boxes(s_win.shown, frame->pixels, kMostBoxes);
        if (changed.boxes.empty()) return;
    }
    for (const HostBox& box : changed.boxes) {  // only the rows that changed
        const size_t from = size_t(box.top) * PC_SCREEN_W;
        std::memcpy(s_win.shown + from, frame->pixels + from,
                    sizeof(uint32_t) * PC_SCREEN_W * size_t(box.bottom - box.top + 1));
    }
    s_win.redraw = false;
    draw(s_win.shown, changed);
}

void window_pump(uint64_t time_us) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, time_us);
    if (s_win.close_asked && SDL_GetTicks64() - s_win.close_asked_ms >= kCloseGraceMs) pc_exit(0);
}

}  // namespace

const HostFrontEnd host_window_front_end = {
    window_open, window_wants_frame, window_present, window_pump, window_close,
};
