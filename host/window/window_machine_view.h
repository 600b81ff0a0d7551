// Where the window goes as the inspector opens beside the picture and
// closes again: opening widens the window by the inspector's area (and
// makes it at least as high), closing gives the window back the size and
// the place it had; the picture keeps its size. The window never grows past
// the desktop's room: it moves over to fit, and where even that is not
// enough the picture makes room, as it does full screen.
#pragma once

#include <SDL.h>

// Sizes and places window for the inspector's opening (open) or closing;
// full screen, only its smallest size changes.
void host_window_place_inspector(SDL_Window* window, bool open, bool fullscreen);
