/*
 * Ties key names to set 1 scan codes through one constant table, searched linearly in both
 * directions, and turns a key press or release into the bytes a keyboard would send. Sending goes
 * through the key recorder first, then to the machine's keyboard byte by byte. Apart from what the
 * recorder and the keyboard hold, there is no state here.
 */
#include "host/key_names.h"

#include <strings.h>

#include "host/key_recorder.h"
#include "platform/standin/machine.h"

namespace {

// One table row. The code alone does not identify a key: 0x1C is Enter without the prefix and
// KPEnter with it, so searches by key must compare both fields.
struct NamedKey {
    const char* name;
    HostKey key;
};

// Scan-code set 1 make codes, US layout.
constexpr NamedKey kKeys[] = {
    {"Esc", {0x01, false}},       {"1", {0x02, false}},         {"2", {0x03, false}},
    {"3", {0x04, false}},         {"4", {0x05, false}},         {"5", {0x06, false}},
    {"6", {0x07, false}},         {"7", {0x08, false}},         {"8", {0x09, false}},
    {"9", {0x0A, false}},         {"0", {0x0B, false}},         {"Minus", {0x0C, false}},
    {"Equals", {0x0D, false}},    {"Backspace", {0x0E, false}}, {"Tab", {0x0F, false}},
    {"Q", {0x10, false}},         {"W", {0x11, false}},         {"E", {0x12, false}},
    {"R", {0x13, false}},         {"T", {0x14, false}},         {"Y", {0x15, false}},
    {"U", {0x16, false}},         {"I", {0x17, false}},         {"O", {0x18, false}},
    {"P", {0x19, false}},         {"LBracket", {0x1A, false}},  {"RBracket", {0x1B, false}},
    {"Enter", {0x1C, false}},     {"LCtrl", {0x1D, false}},     {"A", {0x1E, false}},
    {"S", {0x1F, false}},         {"D", {0x20, false}},         {"F", {0x21, false}},
    {"G", {0x22, false}},         {"H", {0x23, false}},         {"J", {0x24, false}},
    {"K", {0x25, false}},         {"L", {0x26, false}},         {"Semicolon", {0x27, false}},
    {"Quote", {0x28, false}},     {"Backquote", {0x29, false}}, {"LShift", {0x2A, false}},
    {"Backslash", {0x2B, false}}, {"Z", {0x2C, false}},         {"X", {0x2D, false}},
    {"C", {0x2E, false}},         {"V", {0x2F, false}},         {"B", {0x30, false}},
    {"N", {0x31, false}},         {"M", {0x32, false}},         {"Comma", {0x33, false}},
    {"Period", {0x34, false}},    {"Slash", {0x35, false}},     {"RShift", {0x36, false}},
    {"KPStar", {0x37, false}},    {"LAlt", {0x38, false}},      {"Space", {0x39, false}},
    {"CapsLock", {0x3A, false}},  {"F1", {0x3B, false}},        {"F2", {0x3C, false}},
    {"F3", {0x3D, false}},        {"F4", {0x3E, false}},        {"F5", {0x3F, false}},
    {"F6", {0x40, false}},        {"F7", {0x41, false}},        {"F8", {0x42, false}},
    {"F9", {0x43, false}},        {"F10", {0x44, false}},       {"NumLock", {0x45, false}},
    {"ScrollLock", {0x46, false}}, {"KP7", {0x47, false}},      {"KP8", {0x48, false}},
    {"KP9", {0x49, false}},       {"KPMinus", {0x4A, false}},   {"KP4", {0x4B, false}},
    {"KP5", {0x4C, false}},       {"KP6", {0x4D, false}},       {"KPPlus", {0x4E, false}},
    {"KP1", {0x4F, false}},       {"KP2", {0x50, false}},       {"KP3", {0x51, false}},
    {"KP0", {0x52, false}},       {"KPPeriod", {0x53, false}},  {"F11", {0x57, false}},
    {"F12", {0x58, false}},
    // The grey keys share their codes with the keypad and are told apart
    // by the prefix.
    {"KPEnter", {0x1C, true}},    {"RCtrl", {0x1D, true}},      {"KPSlash", {0x35, true}},
    {"RAlt", {0x38, true}},       {"Home", {0x47, true}},       {"Up", {0x48, true}},
    {"PgUp", {0x49, true}},       {"Left", {0x4B, true}},       {"Right", {0x4D, true}},
    {"End", {0x4F, true}},        {"Down", {0x50, true}},       {"PgDn", {0x51, true}},
    {"Insert", {0x52, true}},     {"Delete", {0x53, true}},
};

}  // namespace

// The comparison covers the whole name, so "esc" finds Esc but "Es" finds nothing. On failure out
// is left as it was, and name must not be null.
bool host_key_by_name(const char* name, HostKey* out) {
    for (const NamedKey& k : kKeys) {
        if (strcasecmp(k.name, name) == 0) {
            *out = k.key;
            return true;
        }
    }
    return false;
}

// The result points at a string literal in the table, so it stays valid and is not to be freed.
const char* host_key_name(HostKey key) {
    for (const NamedKey& k : kKeys) {
        if (k.key.code == key.code && k.key.grey == key.grey) return k.name;
    }
    return nullptr;
}

// Up is code 0x48 with the prefix: going down gives E0 48, going up gives E0 C8, since the break
// bit 0x80 is added to the code and not to the prefix. Without the prefix the same code is KP8 and
// gives a single byte.
int host_key_bytes(HostKey key, bool down, uint8_t out[2]) {
    int n = 0;
    if (key.grey) out[n++] = HOST_SCAN_PREFIX;
    out[n++] = down ? key.code : uint8_t(key.code | HOST_SCAN_BREAK);
    return n;
}

void host_key_send(HostKey key, bool down, uint64_t at_us) {
    // The recorder's returned time replaces the caller's, so the bytes go out at the time it
    // answered with. Every byte of one key gets that same time, the prefix first, because the
    // receiver needs E0 ahead of the code it qualifies.
    at_us = host_key_record(key, down, at_us);
    uint8_t bytes[2];
    int n = host_key_bytes(key, down, bytes);
    for (int i = 0; i < n; ++i) pc_kbd_send(at_us, bytes[i]);
}

// The context pointer is handed to emit unchanged, so a caller can collect the names without
// global state.
void host_key_names_each(void (*emit)(const char* name, void* context), void* context) {
    for (const NamedKey& k : kKeys) emit(k.name, context);
}
