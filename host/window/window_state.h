// The window front end's state, shared by its parts: the window and its
// events (window.cpp), the drawing (window_draw.cpp) and the inspector's
// place (window_machine_view.cpp). Private to host/window/.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/machine_view/machine_view.h"
#include "platform/standin/machine.h"

// The smallest window, which is also the window at --scale 1: the picture
// at 4:3.
constexpr int WINDOW_MIN_W = 320;
constexpr int WINDOW_MIN_H = 240;
// The title bar and borders, which the window's size leaves out.
constexpr int WINDOW_FRAME_ALLOWANCE = 48;
// Bytes of one 0x00RRGGBB pixel.
constexpr size_t WINDOW_PIXEL_BYTES = sizeof(uint32_t);

enum class EndChoice { none, again, quit };

struct HostWindowState {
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
    SDL_Texture* inspect_texture = nullptr;
    uint32_t inspect_pixels[HOST_INSPECT_W * HOST_INSPECT_H] = {};
    uint64_t drawn_since_ms = 0;  // pictures drawn in the wall second from this
    int drawn = 0;
    double drawn_per_second = 0;
};

extern HostWindowState host_window;
