// Other programs' readers of picture files, for the tests that check our
// files against them: which are installed, what a command writes, and each
// reader's decoding of a file as 8-bit RGB.
#pragma once

#include <functional>
#include <string>

#include "tests/storage/storage_fixture.h"

// Debian's Pillow belongs to the system's own Python.
extern const char* const PYTHON;
// A Pillow script that writes the file named first as 8-bit RGB.
extern const char* const PILLOW_READ;

// Whether the shell command check succeeds.
bool have(const std::string& check);
bool have_convert();
bool have_pillow();

// A command's standard output; empty when it fails (a reader that refused
// the file).
Bytes output_of(const std::string& command);
// The pixels of a PPM (P6, maxval 255) without its header.
Bytes ppm_pixels(const Bytes& ppm);

// A file as 8-bit RGB, as one reader decodes it; empty when it refuses it.
struct Reader {
    const char* name;
    bool (*available)();
    std::function<Bytes(const std::string&)> decode;
};
// ImageMagick's convert and Pillow, which read both PCX and BMP.
Bytes convert_rgb(const std::string& file);
Bytes pillow_rgb(const std::string& file);
