// Recording: every key the run sends to the machine, written as a key script
// that replays the run headless (--headless --keys FILE).
//
// A script counts whole milliseconds, so while recording each key goes down
// the wire at the next whole millisecond of machine time, the moment the
// script gives it: the replay hands the program every byte when the
// recorded run did. The file starts with comments naming what else the
// replay needs (the calendar at power-on).
#pragma once

#include <cstdint>
#include <string>

#include "host/key_names.h"

// Creates the file and writes its head; program names the program,
// replay_options are the options a replay needs besides the keys (the
// calendar at power-on, say), epoch is that calendar. False with error set
// if it cannot.
bool host_key_record_open(const std::string& path, const char* program, const std::string& replay_options,
                          int64_t epoch, std::string* error);

// Sends the key's make or break bytes down the keyboard wire at machine time
// at_us; while keys are recorded, at the next whole millisecond, as written.
void host_key_send(HostKey key, bool down, uint64_t at_us);

// Writes one key event and returns the machine time to send it at: at_us
// itself when nothing is recorded.
uint64_t host_key_record(HostKey key, bool down, uint64_t at_us);

// Writes a line of another kind ("<ms> <words>": the mouse's, a stick's) and
// returns the machine time to send it at, as host_key_record does.
uint64_t host_key_record_line(const std::string& words, uint64_t at_us);

// Ends the file with the machine time of the run's end. False with error set
// if any of it could not be written.
bool host_key_record_close(uint64_t end_us, std::string* error);
