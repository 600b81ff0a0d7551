// Animated GIF capture: the chosen refreshes of a run as one looping GIF at
// the machine's own speed, the DAC as each frame's palette.
//
// Browsers play a delay under 2/100 s as 1/10 s, so every delay is at least
// 2/100 s: each frame's start is its machine time rounded to 1/100 s from
// the first frame's, which alternates the delays (every third refresh gives
// 4, 4, 5 ...) and keeps the total exact; a frame due less than 2/100 s
// after the one before takes that one's place. A frame that shows exactly
// what the one before showed lengthens it instead of being written. Each
// frame stores only the rectangle that changed, its unchanged pixels
// transparent where the palette has an index to spare.
#pragma once

#include <cstdint>
#include <string>

// Creates the file; false with error set if it cannot.
bool host_gif_open(const std::string& path, std::string* error);
bool host_gif_is_open();

// Adds a width x height frame of 0x00RRGGBB pixels scanned out through dac
// (6-bit components) at machine time time_us (not before the frame added
// last). The first frame sets the GIF's size; a later one of another size is
// resampled to it. False if the file could not be written.
bool host_gif_add(const uint32_t* pixels, int width, int height, const uint8_t dac[256][3], uint64_t time_us);

// Writes the last frame, lasting until end_us, and closes the file. False
// if the file could not be written. Nothing to do when no file is open.
bool host_gif_finish(uint64_t end_us);

// Closes the file where it stands, after a write failed: nothing more is
// written to it on purpose.
void host_gif_abandon();

// Frames written to the file so far.
uint64_t host_gif_frames_written();
