// The frame recorder: PNG files of chosen refreshes, named by refresh number
// (DIR/frame-000123.png). It works beside either front end.
#pragma once

#include <cstdint>
#include <string>

#include "host/options.h"
#include "platform/machine.h"

// Takes the choice from the options (--frames, --frame-every, --frame-at)
// and creates the directory if it is missing. False with error set if it
// cannot. With no --frames the recorder wants nothing.
bool host_recorder_open(const HostOptions& options, std::string* error);

// Whether refresh number, at machine time time_us, is one to keep.
bool host_recorder_wants(uint64_t number, uint64_t time_us);

// Writes the frame if it is one to keep. False with error set if the file
// could not be written.
bool host_recorder_take(const PcFrame* frame, std::string* error);

// Frames written so far.
uint64_t host_recorder_written();
