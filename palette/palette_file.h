// Palette files (".pal": 768 bytes, the Palette as it is in memory) and the
// built-in palette that stands in for a file that cannot be opened.
//
// A name with no "." anywhere is completed with ".pal" in the caller's
// FileName. A name with no room left for the extension counts as a file that
// cannot be opened (or created).
#pragma once

#include "system/file_name.h"

struct Palette;

extern const Palette pal_builtin;

// Read into pal_current and show it; without the file, show and keep
// pal_builtin. A short file replaces only its first bytes of pal_current.
void pal_load(FileName* name);
// Writes pal_current.
void pal_save(FileName* name);
// Read into buffer only; without the file, buffer is untouched.
void pal_load_into(FileName* name, Palette* buffer);
// Writes buffer.
void pal_save_from(FileName* name, const Palette* buffer);
