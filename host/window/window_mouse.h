// The window's mouse and touch as the machine's mouse (int 33h): where the
// pointer lies on the picture and which buttons are down, reported at the
// machine time of the pump that found it. A finger is the mouse with its
// left button down while it touches; the picture's edge stops the pointer.
#pragma once

#include <SDL.h>

#include <cstdint>

// Takes the event if it is of the mouse or a finger; picture is where the
// picture lies in the window now.
void host_window_mouse_event(const SDL_Event& e, const SDL_Rect& picture, uint64_t time_us);
