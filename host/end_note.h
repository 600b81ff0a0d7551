// What the end screen says of a run besides its choices (the score and the
// best, say): the program itself reads it from what it wrote on its console
// and what it kept in its folder, so the front ends need know nothing of
// what the program is.
#pragma once

#include <string>

// A program's two calls that make the end screen's note.
struct HostEndNote {
    // At each power-on, before the program runs: notes what the end will be
    // compared with (a best score kept from before, say). folder is the
    // program's own folder, empty where it has none.
    void (*at_start)(const std::string& folder);
    // As the program ends: the lines to show (separated by '\n'), from all
    // the program wrote on its console in this run; empty for none.
    std::string (*at_end)(const std::string& folder, const std::string& console);
};

// Set before host_main; null: the end screen shows only its choices.
void host_set_end_note(const HostEndNote* note);

// The run's side.
void host_end_note_start(const std::string& folder);
std::string host_end_note_lines(const std::string& folder, const std::string& console);

// What the end screen says of the run that has just ended besides its
// choices: lines separated by '\n', or empty (host/session.cpp).
const std::string& host_end_lines();
