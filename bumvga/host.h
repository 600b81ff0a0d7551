// The front ends for a program on the stand-in PC: host_main reads the
// stand-in's options (--headless, --keys, --frames, --scale ...; --help
// lists them), opens the window or the headless output, powers the machine
// on and calls the program's entry. On DOS (the DOS package) it calls the
// entry at once: one main builds for every machine.
#pragma once

#include "host/program_options.h"
#include "host/session.h"
