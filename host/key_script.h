// Key scripts: timed key events for a run, one a line,
//     <milliseconds of machine time> <down|up|tap> <key name>
// with '#' starting a comment. A tap holds the key for HOST_TAP_MS.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "host/key_names.h"

// Long enough for a program that reads its key table once per refresh
// (about 14.3 ms) to see the key at five or six frame tops, short enough
// that it reads as one stroke rather than a held key.
constexpr uint32_t HOST_TAP_MS = 80;

struct HostKeyEvent {
    uint64_t at_us;
    HostKey key;
    bool down;
};

// Parses a script read from in; name is the file name used in errors.
// On success the events are in time order (a tap becomes a down and an up;
// events of the same time keep their order in the file). On failure returns
// false with error set to "name:line: what".
bool host_key_script_parse(std::istream& in, const std::string& name,
                           std::vector<HostKeyEvent>* events, std::string* error);

// Opens and parses the file at path.
bool host_key_script_load(const std::string& path, std::vector<HostKeyEvent>* events,
                          std::string* error);

// Puts every event on the keyboard wire at its time.
void host_key_script_send(const std::vector<HostKeyEvent>& events);
