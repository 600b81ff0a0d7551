// The headless front end: no display and no keyboard of its own. Its output
// is the frame recorder, which the run drives for every front end alike, so
// a headless run shows nothing and waits for nothing.
#include "host/front_end.h"

namespace {

bool headless_open(const HostOptions&, const char*, std::string*) { return true; }
bool headless_wants_frame(uint64_t, uint64_t) { return false; }
void headless_present(const PcFrame*) {}
void headless_pump(uint64_t) {}
void headless_close() {}

}  // namespace

const HostFrontEnd host_headless_front_end = {
    headless_open, headless_wants_frame, headless_present, headless_pump, nullptr, nullptr, headless_close,
};
