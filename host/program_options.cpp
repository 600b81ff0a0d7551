/*
 * Holds a pointer that is never null: unset or set to null, it leads to the defaults.
 */
#include "host/program_options.h"

namespace {

const HostProgramOptions DEFAULTS;
const HostProgramOptions* s_options = &DEFAULTS;

}  // namespace

void host_set_program_options(const HostProgramOptions* options) { s_options = options ? options : &DEFAULTS; }

const HostProgramOptions& host_program_options() { return *s_options; }
