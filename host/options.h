// The stand-in PC's own command line: which front end, the key script, frame
// capture, the calendar at power-on, the watchdog, the far heap and the
// window's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int HOST_SCALE_DEFAULT = 3;
constexpr int HOST_SCALE_MAX = 16;
// The far heap lies between the program and video memory: at most 576 KiB.
constexpr uint32_t HOST_HEAP_KB_MAX = 576;

struct HostOptions {
    bool headless = false;
    std::string keys_path;            // empty: no key script
    std::string folder;               // the program's own folder; empty: the per-user one
    std::string frames_dir;           // empty: no frames written
    std::string end_frame_path;       // empty: the last screen is not written
    std::string gif_path;             // empty: no animated capture
    uint32_t frame_every = 0;         // 0: not asked for
    std::vector<uint64_t> frame_at_us;
    // --frame-at FROM-TO: every refresh in [from, to] (thinned by
    // frame_every when given), machine time in microseconds.
    struct Range {
        uint64_t from_us, to_us;
    };
    std::vector<Range> frame_ranges;
    std::string record_path;          // empty: no key recording
    bool epoch_given = false;
    int64_t epoch = 0;
    uint64_t max_us = 0;              // 0: no watchdog
    bool heap_given = false;
    uint32_t heap_kb = 0;             // the far heap's size, when given
    int scale = HOST_SCALE_DEFAULT;
    bool fullscreen = false;
    bool keypad_letters = true;       // start with the letter keypad on
    bool integer_scale = false;       // whole multiples of the picture only
    bool inspect = false;             // start with the inspector open
    std::string wav_path;             // empty: the speaker is not recorded
    bool mute = false;                // start with the sound off
    std::string blaster = "A220 I5 D1 H5 T6";  // the sound card's setting; "none": no card
};

enum class HostParse {
    run,    // options read: go on
    help,   // --help: print the help text, exit 0
    error,  // error holds one line naming the option; exit 2
};

HostParse host_options_parse(int argc, const char* const* argv, HostOptions* out,
                             std::string* error);

// The --help text; program names the program in its first line.
std::string host_options_help(const char* program);
