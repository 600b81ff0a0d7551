/*
 * Keeps the one pause state: the front end's calls change it, and host_pause_holds checks it
 * against the refresh number last noted to tell when a step is over.
 */
#include "host/pause.h"

#include "host/held_keys.h"

namespace {

struct Pause {
    bool paused = false;
    uint64_t refresh = 0;        // the last refresh shown
    bool stepping = false;
    uint64_t step_until = 0;     // a step runs until this refresh has been shown
};

Pause s_pause;

}  // namespace

void host_pause_set(bool paused, uint64_t time_us) {
    // Pausing twice neither releases keys again nor cancels a step under way.
    if (paused == s_pause.paused) return;
    if (paused) host_held_up_all(time_us);
    s_pause.paused = paused;
    s_pause.stepping = false;
}

void host_pause_toggle(uint64_t time_us) { host_pause_set(!s_pause.paused, time_us); }

bool host_paused() { return s_pause.paused; }

void host_pause_step() {
    if (!s_pause.paused) return;
    s_pause.stepping = true;
    s_pause.step_until = s_pause.refresh + 1;
}

void host_pause_note_refresh(uint64_t number) { s_pause.refresh = number; }

bool host_pause_holds() {
    if (!s_pause.paused) return false;
    // If 41 was the last refresh, the step runs until 42 is noted; then the hold returns.
    if (s_pause.stepping && s_pause.refresh < s_pause.step_until) return false;
    s_pause.stepping = false;
    return true;
}

void host_pause_reset() { s_pause = Pause{}; }
