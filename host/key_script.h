// Key scripts: timed key events for a run, one a line,
//     <milliseconds of machine time> <down|up|tap> <key name>
// with '#' starting a comment. A tap holds the key for HOST_TAP_MS. The
// mouse and the joysticks have lines of their own (host/device_script.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "host/key_names.h"

// Long enough for a program that reads its key table once per refresh
// (about 14.3 ms) to see the key at five or six frame tops, short enough
// that it reads as one stroke rather than a held key.
constexpr uint32_t HOST_TAP_MS = 80;

// Limits that keep a damaged or endless script from eating the memory or the
// time before the run even starts: bytes in a line (without its newline),
// lines and bytes in a script (an endless stream of comments ends there, in
// a fraction of a second), events in a script (a tap counts two), characters
// of a bad word an error quotes.
constexpr size_t HOST_KEY_SCRIPT_MAX_LINE = 4096;
constexpr size_t HOST_KEY_SCRIPT_MAX_LINES = size_t(1) << 20;
constexpr size_t HOST_KEY_SCRIPT_MAX_BYTES = size_t(32) << 20;
constexpr size_t HOST_KEY_SCRIPT_MAX_EVENTS = 2000000;
constexpr size_t HOST_KEY_SCRIPT_QUOTE_CHARS = 40;

struct HostKeyEvent {
    uint64_t at_us;
    HostKey key;
    bool down;
    // Not a key but the mouse or a joystick (host/device_script.h).
    uint8_t device = 0;
    int16_t x = 0, y = 0;
    uint8_t buttons = 0;
};

// Parses a script read from in; name is the file name used in errors.
// On success the events are in time order (a tap becomes a down and an up;
// events of the same time keep their order in the file). On failure returns
// false with error set to "name:line: what": a bad word, a NUL byte, a line
// or a script over the limits, or a read error. Reading stops at the first.
bool host_key_script_parse(std::istream& in, const std::string& name,
                           std::vector<HostKeyEvent>* events, std::string* error);

// Opens and parses the file at path, which must be a regular file or a pipe
// (a directory or a device is refused before anything is read). Opening
// never waits; a pipe is waited on for its writer and its lines, for at
// most wait_limit_us of the wall clock when that is not 0: past it, false
// with *timed_out set (and error saying so).
bool host_key_script_load(const std::string& path, std::vector<HostKeyEvent>* events,
                          std::string* error, uint64_t wait_limit_us = 0, bool* timed_out = nullptr);

// Puts every event on the keyboard wire at its time.
void host_key_script_send(const std::vector<HostKeyEvent>& events);
