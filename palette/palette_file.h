// Palette files (".pal": 768 bytes, the Palette as it is in memory) and the
// built-in palette that stands in for a file that cannot be opened.
//
// A name with no "." anywhere is completed with ".pal" in the caller's
// FileName. A name with no room left for the extension counts as a file that
// cannot be opened (or created).
#pragma once

#include <cstdint>

#include "../system/file_name.h"
#include "../system/file_status.h"

struct Palette;

// The library's own palette of 256 colours, built in.
extern const Palette pal_builtin;

// The loaders return LOAD_OK, or LOAD_NOT_OPENED; the savers SAVE_OK,
// SAVE_NOT_CREATED or SAVE_WRITE_FAILED (the unfinished file removed).

// Read into pal_current and show it; without the file (LOAD_NOT_OPENED),
// show and keep pal_builtin. A short file replaces only its first bytes of
// pal_current.
uint8_t pal_load(FileName* name);
// Writes pal_current.
uint8_t pal_save(FileName* name);
// Read into buffer only; without the file, buffer is untouched.
uint8_t pal_load_into(FileName* name, Palette* buffer);
// Writes buffer.
uint8_t pal_save_from(FileName* name, const Palette* buffer);
