#include "host/held_keys.h"

#include "host/capture/key_recorder.h"
#include "platform/standin/machine.h"

namespace {

struct Held {
    bool down[HOST_HELD_POSITIONS];
    HostKey key[HOST_HELD_POSITIONS];
    uint64_t made_us[HOST_HELD_POSITIONS];  // machine time of the first make
};

Held s_held;

bool valid(int position) { return position >= 0 && position < HOST_HELD_POSITIONS; }

// A program that reads its key table once a refresh, at the vertical
// retrace, never sees a key pressed and released between two reads. So a
// key stays down until the first retrace after its make has ended (and a
// millisecond more, for the reads that follow the retrace's start): every
// tap is seen once.
uint64_t held_until_us(uint64_t made_us) { return pc_vga_retrace_end_after_us(made_us) + 1000; }

// A key the player lets go keeps the tap rule; one let go for the player
// (the focus lost, a pause) goes up at once, so that the program never
// sees it held at all.
void release(int position, uint64_t at_us, bool keep_taps) {
    if (!valid(position) || !s_held.down[position]) return;
    s_held.down[position] = false;
    uint64_t until = keep_taps ? held_until_us(s_held.made_us[position]) : 0;
    host_key_send(s_held.key[position], false, at_us > until ? at_us : until);
}

}  // namespace

void host_held_reset() { s_held = Held{}; }

bool host_held_key(int position, HostKey* out) {
    if (!valid(position) || !s_held.down[position]) return false;
    *out = s_held.key[position];
    return true;
}

void host_held_down(int position, HostKey key, uint64_t at_us) {
    if (!valid(position)) return;
    if (!s_held.down[position]) {
        s_held.key[position] = key;
        s_held.made_us[position] = at_us;
    }
    s_held.down[position] = true;
    host_key_send(s_held.key[position], true, at_us);
}

void host_held_up(int position, uint64_t at_us) { release(position, at_us, true); }

void host_held_up_all(uint64_t at_us) {
    for (int p = 0; p < HOST_HELD_POSITIONS; ++p) release(p, at_us, false);
}

void host_pointer_down(int pointer, const HostKey* keys, int count, uint64_t at_us) {
    if (pointer < 0 || pointer >= HOST_POINTER_POSITIONS) return;
    for (int i = 0; i < count && i < HOST_POINTER_KEYS; ++i) {
        host_held_down(HOST_KEY_POSITIONS + i * HOST_POINTER_POSITIONS + pointer, keys[i], at_us);
    }
}

void host_pointer_up(int pointer, uint64_t at_us) {
    if (pointer < 0 || pointer >= HOST_POINTER_POSITIONS) return;
    for (int i = 0; i < HOST_POINTER_KEYS; ++i) host_held_up(HOST_KEY_POSITIONS + i * HOST_POINTER_POSITIONS + pointer, at_us);
}
