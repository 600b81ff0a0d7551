// The window's X display, where the window runs on one: an X error (the
// window destroyed by another client) or the loss of the connection (the
// client killed from outside, the server gone) marks the window lost instead
// of ending the process on the spot, so that the program can still end on
// its own path and keep what it keeps. Once lost, nothing more is drawn and
// nothing more is asked of the display.
#pragma once

#include <SDL.h>

// Takes over the display's error handling for window (nothing when the
// window is not on X).
void host_window_x11_watch(SDL_Window* window);
bool host_window_x11_lost();
// Sets the handlers again, should anything have changed them since.
void host_window_x11_keep();
