// A front end is the stand-in PC's monitor and keyboard: the window, the
// headless output or the browser tab. Each is this small table of
// functions; the run drives whichever was chosen through it and nothing
// else.
#pragma once

#include <cstdint>
#include <string>

#include "host/options.h"
#include "platform/standin/machine.h"

struct HostFrontEnd {
    // Sets the front end up before power-on; false with error set if it
    // cannot (no display, say).
    bool (*open)(const HostOptions& options, const char* title, std::string* error);
    // The machine's hooks, as PcHostHooks has them.
    bool (*wants_frame)(uint64_t number, uint64_t time_us);
    void (*present)(const PcFrame* frame);
    void (*pump)(uint64_t time_us);
    // While the run is paused (host/pause.h): waits a little for the player
    // and handles what came, redrawing as needed. Null where nothing pauses.
    void (*paused)();
    // The program has ended by itself: shows its last screen (last) with
    // the choices of HOST_END_CHOICES (HOST_END_QUIT_ONLY for a program that
    // cannot start again) until the player takes one. True =
    // play again. Null: the run ends at once.
    bool (*at_end)(const PcFrame* last);
    // Releases what open took; called once as the process ends.
    void (*close)();
};

// Every front end, each built where its machine has what it needs.
extern const HostFrontEnd host_headless_front_end;  // host/headless.cpp
#if BUM_HAS_WINDOW
extern const HostFrontEnd host_window_front_end;    // host/window/
#endif
#ifdef __EMSCRIPTEN__
extern const HostFrontEnd host_web_front_end;       // host/web/
#endif
