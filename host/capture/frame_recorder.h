// The frame recorder: PNG files of chosen refreshes, named by refresh number
// (DIR/frame-000123.png), and an animated GIF of the same refreshes. It
// works beside either front end.
#pragma once

#include <cstdint>
#include <string>

#include "host/options.h"
#include "platform/standin/machine.h"

// Takes the choice from the options (--frames, --gif, --frame-every,
// --frame-at), creates the frames directory if it is missing and the GIF
// file. False with error set if it cannot. With neither --frames nor --gif
// the recorder wants nothing.
bool host_recorder_open(const HostOptions& options, std::string* error);

// Whether refresh number, at machine time time_us, is one to keep.
bool host_recorder_wants(uint64_t number, uint64_t time_us);

// Writes the frame if it is one to keep. False with error set if a file
// could not be written.
bool host_recorder_take(const PcFrame* frame, std::string* error);

// Ends the GIF, its last frame lasting until end_us (the run's end). False
// with error set if the file could not be written.
bool host_recorder_finish(uint64_t end_us, std::string* error);

// Writes the screen as the program ended (which no refresh may have shown)
// to the --end-frame file; nothing without it.
bool host_recorder_take_end(const PcFrame* frame, std::string* error);

// Takes no more frames and leaves the GIF as it stands: a write failed (a
// full disk, a reader gone). The run goes on; --end-frame is still written.
void host_recorder_stop();

// PNG frames written so far.
uint64_t host_recorder_written();
