// The display as a program ends, for the end screen and the end frame: the
// program may well have ended before the next refresh scanned its last
// screen out, so it is scanned out here.
#pragma once

#include <cstdint>

#include "platform/standin/machine.h"

// refresh: the last refresh the machine reached; the frame is the next.
// Its pixels are one buffer of the module's, good until the next call.
PcFrame host_last_screen(uint64_t refresh);
