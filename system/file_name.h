// File names that an operation may complete with a default extension.
//
// The loaders and savers append their extension (".spr", ".pcx", ...) to a
// name that has no "." anywhere, in place, as callers of this library expect.
// A FileName carries its capacity in its type, so that completion can never
// write past the caller's buffer: a name with no room for the extension is
// left alone and the operation reports that the file cannot be opened.
#pragma once

#include <cstdint>

constexpr int FILE_NAME_CAPACITY = 80;  // a DOS path with its terminator

// A file name in a buffer of FILE_NAME_CAPACITY bytes.
struct FileName {
    char text[FILE_NAME_CAPACITY];  // the name, ending in a 0 byte
};

// Makes a FileName from a C string; false (and an empty name) if it is too long.
bool sys_file_name(FileName* out, const char* text);
// Appends ext (".spr" ...) when the name has no "." anywhere. False when the
// completed name would not fit; the name is then unchanged.
bool sys_complete_name(FileName* name, const char* ext);
