#include "host/held_keys.h"

namespace {

struct Held {
    bool down[HOST_KEY_POSITIONS];
    HostKey key[HOST_KEY_POSITIONS];
};

Held s_held;

bool valid(int position) { return position >= 0 && position < HOST_KEY_POSITIONS; }

}  // namespace

void host_held_reset() { s_held = Held{}; }

bool host_held_key(int position, HostKey* out) {
    if (!valid(position) || !s_held.down[position]) return false;
    *out = s_held.key[position];
    return true;
}

void host_held_down(int position, HostKey key, uint64_t at_us) {
    if (!valid(position)) return;
    if (!s_held.down[position]) s_held.key[position] = key;
    s_held.down[position] = true;
    host_key_send(s_held.key[position], true, at_us);
}

void host_held_up(int position, uint64_t at_us) {
    if (!valid(position) || !s_held.down[position]) return;
    s_held.down[position] = false;
    host_key_send(s_held.key[position], false, at_us);
}

void host_held_up_all(uint64_t at_us) {
    for (int p = 0; p < HOST_KEY_POSITIONS; ++p) host_held_up(p, at_us);
}
