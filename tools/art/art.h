// The art tool's shared records: a picture as the tool handles it between
// files (one byte per pixel and a 6-bit palette), and the few services every
// subcommand uses.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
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

// One option of a subcommand: take is given the option's value, or "" for
// a flag, as the option is met.
struct ArtOption {
    const char* name;
    bool has_value;
    std::function<void(const std::string& value)> take;
};
// Reads a subcommand's words by its options: the words that are not
// options, in order ("-" alone is one). An unknown option, or one without
// its value, is a usage error of the subcommand, verb.
std::vector<std::string> art_parse_options(const char* verb, const std::vector<std::string>& args,
                                           std::initializer_list<ArtOption> options);

// The whole of a file, or art_fail naming it.
std::vector<uint8_t> art_read_file(const std::string& path);
// Puts bytes at path through a temporary name in the same folder and a
// rename, so that path holds either its old content or all of the new.
void art_publish(const std::string& path, const std::vector<uint8_t>& bytes);

// 6-bit DAC component to 8 bits as a monitor shows it (63 is 255), and back
// by two rules that differ (3 is 0 by one, 1 by the other), each kept for the
// bytes it has always given: art_narrow keeps the top six bits (it undoes
// art_widen, and is how a picture's 8-bit colours are read), art_nearest_six
// takes the nearest of the 64 levels (how a colour worked out in 8 bits, a
// cluster's centre, becomes a palette entry).
inline uint8_t art_widen(uint8_t v) { return uint8_t(v << 2 | v >> 4); }
inline uint8_t art_narrow(uint8_t v) { return uint8_t(v >> 2); }
inline uint8_t art_nearest_six(uint8_t v) { return uint8_t((v * 63 + 127) / 255); }

// A 6-bit colour as one number, red << 12 | green << 6 | blue: the index of
// the tables that have an entry for each of the ART_COLOUR_KEYS colours.
constexpr uint32_t ART_COLOUR_KEYS = 1u << 18;
inline uint32_t art_colour_key(unsigned r, unsigned g, unsigned b) { return r << 12 | g << 6 | b; }
// The key of palette entry i, and a key's components into an entry's three bytes.
inline uint32_t art_palette_key(const DacPalette& p, int i) {
    return art_colour_key(p[size_t(3 * i)], p[size_t(3 * i + 1)], p[size_t(3 * i + 2)]);
}
inline void art_key_to_entry(uint32_t key, uint8_t* entry) {
    entry[0] = uint8_t(key >> 12 & 63);
    entry[1] = uint8_t(key >> 6 & 63);
    entry[2] = uint8_t(key & 63);
}
