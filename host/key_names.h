// PC keys by name, as key scripts and the help text spell them, and the
// scan-code set 1 bytes a keyboard sends for them.
#pragma once

#include <cstdint>

// One physical key: its set 1 make code, and whether the keyboard sends the
// E0h prefix before it (the grey cursor and page keys, right Ctrl and Alt,
// keypad Enter and slash).
struct HostKey {
    uint8_t code;
    bool grey;
};

constexpr uint8_t HOST_SCAN_PREFIX = 0xE0;
constexpr uint8_t HOST_SCAN_BREAK = 0x80;

// Looks a key up by name, ignoring case. False for an unknown name.
bool host_key_by_name(const char* name, HostKey* out);

// The key's name as key scripts spell it; null for a key without one.
const char* host_key_name(HostKey key);

// The bytes the keyboard sends when the key goes down (make) or up (break):
// E0h first for a grey key. Returns how many bytes were stored (1 or 2).
int host_key_bytes(HostKey key, bool down, uint8_t out[2]);

// The names, in table order, for the help text: calls emit once per name.
void host_key_names_each(void (*emit)(const char* name, void* context), void* context);
