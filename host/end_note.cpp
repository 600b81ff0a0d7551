/*
 * Keeps a pointer to the program's callbacks, not a copy, and calls those that are set; without
 * at_end the lines are empty.
 */
#include "host/end_note.h"

namespace {
const HostEndNote* s_note = nullptr;
}

void host_set_end_note(const HostEndNote* note) { s_note = note; }

void host_end_note_start(const std::string& folder) {
    if (s_note && s_note->at_start) s_note->at_start(folder);
}

std::string host_end_note_lines(const std::string& folder, const std::string& console) {
    return s_note && s_note->at_end ? s_note->at_end(folder, console) : std::string();
}
