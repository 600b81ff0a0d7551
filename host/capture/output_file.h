// Opening a run's output files (--wav, --record, --gif, --frames, --end-frame)
// without waiting: a FIFO that nobody reads is refused at once instead of
// holding the run up before its first frame.
#pragma once

#include <string>

// A descriptor for writing path, created or emptied, in blocking mode once
// open; -1 with errno set (ENXIO: a FIFO with no reader).
int host_output_open(const std::string& path);

// The one line saying what went wrong with path: what ("cannot create the
// WAV file") and the system's reason for errno err.
std::string host_output_error(const std::string& what, const std::string& path, int err);
