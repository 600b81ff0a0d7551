// What the loaders and savers return: one byte. 0 and 1 mean the same for
// every kind of file; the other codes of a loader are named in its own
// header (BANK_..., PCX_..., CEL_..., SED_..., OVL_...), since 254 and 255
// mean different things for different kinds.
#pragma once

#include <cstdint>

// The file cannot be opened (or its name cannot be completed): nothing is
// changed.
constexpr uint8_t LOAD_NOT_OPENED = 0;
// Loaded; also when the file ends before its header says.
constexpr uint8_t LOAD_OK = 1;

// The file cannot be created (a missing folder, a read-only file, a name
// with no room for its extension): nothing is written, any file of that name
// is as it was, and what the saver does to the sprite before it opens the
// file (packing it) has happened.
constexpr uint8_t SAVE_NOT_CREATED = 0;
// Written whole and closed.
constexpr uint8_t SAVE_OK = 1;
// An empty sprite (null pixels): no file is written, any file of that name
// is as it was.
constexpr uint8_t SAVE_NOTHING = 252;
// The file was created but did not take everything written (a full disk, a
// device error): the unfinished file is removed, so that no loader takes it
// for a whole one (a file it replaced is gone with it). What was in memory
// is kept.
constexpr uint8_t SAVE_WRITE_FAILED = 253;
