// A headless run that can never end: its key script has nothing more to
// send, and the program goes on. A program that waits for a key then waits
// for ever (a key that came while it was not looking, say as it loaded, is
// lost, as on a real PC, where a person would press it again). Such a run is
// stopped with a message once HOST_STALL_LIMIT_US of machine time have
// passed since the script's last event: a program that ends by itself, a
// game on its clock, ends well within it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/key_script.h"

constexpr uint64_t HOST_STALL_LIMIT_US = 120'000'000;

// From power-on: the run's script (null: a run with a person at the keys,
// which is never stopped).
void host_stall_watch(const std::vector<HostKeyEvent>* script);
// True, with why set to the line to show, when the run can no longer end.
bool host_stall_check(uint64_t now_us, std::string* why);
