/*
 * Keeps one watch, set from the key script at the start of a run, and holds the machine's clock
 * against the script's last event to tell when waiting is in vain.
 */
#include "host/stalled_run.h"

#include <algorithm>

#include "platform/standin/machine.h"

namespace {

struct StallWatch {
    bool on = false;
    bool empty = true;
    uint64_t script_end_us = 0;  // the script's last event
};

StallWatch s_watch;

}  // namespace

void host_stall_watch(const std::vector<HostKeyEvent>* script) {
    s_watch = StallWatch{};
    if (!script) return;
    s_watch.on = true;
    s_watch.empty = script->empty();
    // Takes the latest time whatever the events' order; an empty script leaves 0, so the limit
    // counts from power-on.
    for (const HostKeyEvent& e : *script) s_watch.script_end_us = std::max(s_watch.script_end_us, e.at_us);
}

bool host_stall_check(uint64_t now_us, std::string* why) {
    // With the last event at 5,000,000 us, this can first pass at 125,000,000, and only with the
    // keyboard idle.
    if (!s_watch.on || now_us < s_watch.script_end_us + HOST_STALL_LIMIT_US || !pc_kbd_idle()) return false;
    const std::string limit = std::to_string(HOST_STALL_LIMIT_US / 1000000) + " s";
    *why = s_watch.empty ? "no key script, and the program has gone on for " + limit
                         : "the key script ended at " + std::to_string(s_watch.script_end_us / 1000) +
                               " ms, and the program has gone on for " + limit + " since";
    *why += ": it waits for a key that no event can bring";
    return true;
}
