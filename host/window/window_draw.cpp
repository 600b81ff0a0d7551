/*
 * Composes the picture the window shows, which is the last frame plus the end note or pause hint,
 * and puts it on screen through an SDL renderer or straight into the window surface. A whole draw
 * starts at host_window_draw, which builds the composed copy and then picks the path by whether a
 * renderer exists. The front end also calls the surface path directly with just the changed boxes
 * when nothing lies over the picture. Both paths take their geometry from the same rectangle
 * functions, and everything works on the shared window state.
 */
#include "host/window/window_draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/end_note.h"
#include "host/machine_view/machine_view.h"
#include "host/machine_view/machine_view_window.h"
#include "host/overlay.h"
#include "host/pause.h"
#include "host/program_image.h"
#include "host/window/window_scale.h"
#include "host/window/window_state.h"
#include "host/window/window_x11.h"

namespace {

HostWindowState& s_win = host_window;

// The rate is averaged over at least a second: 35 draws in 1250 ms give 28 per second. The draw
// under way is not counted yet, as host_window_draw raises the counter after this call.
void render_inspector() {
    uint64_t now = SDL_GetTicks64();
    if (now - s_win.drawn_since_ms >= 1000) {
        s_win.drawn_per_second = s_win.drawn * 1000.0 / double(now - s_win.drawn_since_ms);
        s_win.drawn_since_ms = now;
        s_win.drawn = 0;
    }
    host_inspect_render(s_win.inspect_pixels, HostInspectHost{s_win.drawn_per_second, host_paused()});
}

// Overlays go onto the copy and never into the frame, so the picture comes back clean once the
// pause or end note goes.
void compose() {
    size_t n = size_t(s_win.frame_w) * size_t(s_win.frame_h);
    std::memcpy(s_win.shown, s_win.frame, n * WINDOW_PIXEL_BYTES);
    // window_present reads this to tell whether the screen still carries an overlay that a partial
    // draw would leave behind.
    s_win.shown_is_frame = !host_window_overlay_shown();
    if (s_win.ended) {
        host_overlay_note(s_win.shown, s_win.frame_w, s_win.frame_h, host_end_lines());
        host_overlay_bottom_line(s_win.shown, s_win.frame_w, s_win.frame_h,
                                 host_program_image_kept() ? HOST_END_CHOICES : HOST_END_QUIT_ONLY);
    } else if (host_paused()) {
        host_overlay_paused(s_win.shown, s_win.frame_w, s_win.frame_h, HOST_PAUSED_HINT);
    }
}

void draw_with_renderer(const uint32_t* pixels, int sw, int sh) {
    // A change of frame size, as between text and graphics, needs a new texture. After a failed
    // creation the null texture makes the next draw try again.
    if (!s_win.texture || s_win.texture_w != sw || s_win.texture_h != sh) {
        if (s_win.texture) SDL_DestroyTexture(s_win.texture);
        s_win.texture = SDL_CreateTexture(s_win.renderer, SDL_PIXELFORMAT_RGB888,
                                          SDL_TEXTUREACCESS_STREAMING, sw, sh);
        s_win.texture_w = sw;
        s_win.texture_h = sh;
        if (!s_win.texture) return;
    }
    SDL_UpdateTexture(s_win.texture, nullptr, pixels, sw * int(WINDOW_PIXEL_BYTES));
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s_win.renderer, &w, &h);
    SDL_Rect r = host_window_picture_rect(host_window_picture_area_w(w, h), h);
    SDL_SetRenderDrawColor(s_win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s_win.renderer);
    SDL_RenderCopy(s_win.renderer, s_win.texture, nullptr, &r);
    if (s_win.inspecting && s_win.inspect_texture) {
        SDL_Rect inspector = host_inspector_view_rect(w, h);
        SDL_UpdateTexture(s_win.inspect_texture, nullptr, s_win.inspect_pixels, HOST_INSPECT_W * int(WINDOW_PIXEL_BYTES));
        SDL_RenderCopy(s_win.renderer, s_win.inspect_texture, nullptr, &inspector);
    }
    SDL_RenderPresent(s_win.renderer);
}

}  // namespace

// Must stay true for each case in which compose draws over the frame.
bool host_window_overlay_shown() { return s_win.ended || host_paused(); }


// The picture's place in an area of w x h: the largest 4:3 rectangle, or
// with whole-multiple scaling the largest whole multiple of the picture's
// size, centred.
SDL_Rect host_window_picture_rect(int w, int h) {
    if (s_win.integer_scale) {
        // Whole multiples of the graphics picture's size; the text screen
        // takes those of 320 x 200.
        const bool text = s_win.frame_w == PC_TEXT_W && s_win.frame_h == PC_TEXT_H;
        // The lower bound of 1 keeps the divisions below defined while no frame has a size.
        const int bw = text ? PC_SCREEN_W : std::max(1, s_win.frame_w);
        const int bh = text ? PC_SCREEN_H : std::max(1, s_win.frame_h);
        // For 320 x 200 in 1000 x 700, k is 3, giving 960 x 600 at (20, 50). In an area smaller
        // than the picture k stays 1 and the offsets turn negative.
        int k = std::max(1, std::min(w / bw, h / bh));
        int pw = bw * k, ph = bh * k;
        return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
    }
    int pw = w, ph = w * 3 / 4;
    // In 1000 x 600 the full width would need 750 rows, so the height decides: 800 x 600 at x =
    // 100.
    if (ph > h) {
        ph = h;
        pw = h * 4 / 3;
    }
    return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// The width left to the picture in a window of w x h.
int host_window_picture_area_w(int w, int h) {
    return s_win.inspecting ? std::max(0, w - host_inspector_view_width(h)) : w;
}

// Straight into the window's own pixels: the graphics picture only where it
// changed, and only those parts handed to the display; anything else whole.
// Without a GPU this costs a fraction of what a scaled renderer copy does.
void host_window_draw_to_surface(const uint32_t* pixels, int sw, int sh, const HostWindowChanged& changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(s_win.window);
    if (!surface || SDL_LockSurface(surface) != 0) return;
    int area_w = host_window_picture_area_w(surface->w, surface->h);
    SDL_Rect r = host_window_picture_rect(area_w, surface->h);
    // The scaler writes into raw surface memory, so a picture larger than the area is cut to it
    // here.
    r.w = std::min(r.w, area_w);
    r.h = std::min(r.h, surface->h);
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    bool full = changed.full || sw != PC_SCREEN_W || sh != PC_SCREEN_H;
    if (full) {
        // The strips above, below, left and right of the picture; they stop at area_w, short of
        // the inspector. A partial draw leaves them as they are.
        SDL_Rect borders[4] = {{0, 0, area_w, r.y},
                               {0, r.y + r.h, area_w, surface->h - r.y - r.h},
                               {0, r.y, r.x, r.h},
                               {r.x + r.w, r.y, area_w - r.x - r.w, r.h}};
        SDL_FillRects(surface, borders, 4, 0);
    }
    std::vector<SDL_Rect> parts;
    const HostPictureArea area{static_cast<uint8_t*>(surface->pixels), surface->pitch, r.x, r.y, r.w, r.h};
    if (r.w > 0 && r.h > 0 && (sw != PC_SCREEN_W || sh != PC_SCREEN_H)) {
        host_scale_whole(pixels, sw, sh, area);
    } else if (r.w > 0 && r.h > 0) {
        std::vector<HostBox> boxes = full ? std::vector<HostBox>{HOST_WHOLE_FRAME} : changed.boxes;
        for (const HostBox& box : boxes) {
            const HostBox drawn = host_scale_box(pixels, box, area, full ? nullptr : changed.rows);
            // Box edges are inclusive, hence the + 1: left 10 to right 19 is 10 pixels wide. A box
            // that covers no window pixel comes out empty and is skipped.
            if (drawn.right >= drawn.left && drawn.bottom >= drawn.top)
                parts.push_back({r.x + drawn.left, r.y + drawn.top, drawn.right - drawn.left + 1, drawn.bottom - drawn.top + 1});
        }
    }
    if (s_win.inspecting) host_inspector_view_to_surface(surface, s_win.inspect_pixels);
    SDL_UnlockSurface(surface);
    // An open inspector makes window_present ask for whole draws, so its pixels reach the display
    // by this full update.
    if (full) SDL_UpdateWindowSurface(s_win.window);
    else if (!parts.empty()) SDL_UpdateWindowSurfaceRects(s_win.window, parts.data(), int(parts.size()));
}

// The frame with what the window draws over it, whole.
void host_window_draw() {
    if (host_window_x11_lost()) return;
    compose();
    if (s_win.inspecting) render_inspector();
    s_win.redraw = false;
    ++s_win.drawn;
    if (!s_win.renderer) {
        host_window_draw_to_surface(s_win.shown, s_win.frame_w, s_win.frame_h, HostWindowChanged{{}, true});
        return;
    }
    draw_with_renderer(s_win.shown, s_win.frame_w, s_win.frame_h);
}

