// The art tool's shared records: a picture as the tool handles it between
// files (one byte per pixel and a 6-bit palette), and the few services every
// subcommand uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using DacPalette = std::array<uint8_t, 768>;  // 256 x red, green, blue, 0-63

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // colour indices, rows top to bottom
};

// The kinds of file the tool knows, from the name's extension.
enum class FileKind { png, pcx, cel, sed, ovl, spr, pal, gpl, other };
FileKind art_kind(const std::string& path);
const char* art_kind_name(FileKind kind);

// Prints "bumvga-art: message" on stderr, removes the tool's scratch files
// and ends with status 1. Nothing is ever half written: outputs appear only
// through art_publish.
[[noreturn]] void art_fail(const std::string& message);
// The same for a bad command line, with status 2.
[[noreturn]] void art_usage(const std::string& message);
// From now on art_fail and art_usage print one JSON object instead:
// {"error": "message", "status": N}.
void art_errors_as_json();
// s as a JSON string, quotes included.
std::string art_json_string(const std::string& s);

// The whole of a file, or art_fail naming it.
std::vector<uint8_t> art_read_file(const std::string& path);
// Puts bytes at path through a temporary name in the same folder and a
// rename, so that path holds either its old content or all of the new.
void art_publish(const std::string& path, const std::vector<uint8_t>& bytes);

// 6-bit DAC component to 8 bits as a monitor shows it (63 is 255), and back.
inline uint8_t art_widen(uint8_t v) { return uint8_t(v << 2 | v >> 4); }
inline uint8_t art_narrow(uint8_t v) { return uint8_t(v >> 2); }
