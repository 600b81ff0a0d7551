// The player's pointers on the window's picture (host/window/window_pointer.cpp).
// Private to host/window/.
#pragma once

#include <SDL.h>

#include <cstdint>

// The mouse is pointer 0 of the pointer map's pointers; fingers follow.
constexpr int WINDOW_MOUSE_POINTER = 0;

// A pointer down at window point (x, y).
void host_window_pointer_down(int pointer, int x, int y, uint64_t time_us);
void host_window_finger(const SDL_TouchFingerEvent& f, bool down, uint64_t time_us);
