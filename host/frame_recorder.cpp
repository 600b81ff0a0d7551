/*
 * Decides which refreshes become PNG files and writes them. Opening resets the one shared recorder
 * and loads the choice into it; taking a frame asks the same test that callers can ask beforehand,
 * then moves past the times served and writes the file. An empty directory name means off, and it
 * is set only once the directory is known to exist.
 */
#include "host/frame_recorder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/frame_png.h"

namespace {

struct Recorder {
    std::string dir;                 // empty: off
    bool all = false;                // --frames alone: every refresh
    uint32_t every = 0;
    std::vector<uint64_t> at_us;     // still to come, ascending
    size_t next_at = 0;
    uint64_t written = 0;
};

Recorder s_rec;

bool at_due(uint64_t time_us) {
    return s_rec.next_at < s_rec.at_us.size() && s_rec.at_us[s_rec.next_at] <= time_us;
}

}  // namespace

bool host_recorder_open(const HostOptions& options, std::string* error) {
    s_rec = Recorder{};
    if (options.frames_dir.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(options.frames_dir, ec);
    if (ec || !std::filesystem::is_directory(options.frames_dir, ec)) {
        *error = "cannot create the frames directory '" + options.frames_dir + "'";
        return false;
    }
    s_rec.dir = options.frames_dir;
    s_rec.every = options.frame_every;
    s_rec.at_us = options.frame_at_us;
    std::sort(s_rec.at_us.begin(), s_rec.at_us.end());
    // With neither an interval nor a time given, every refresh is kept.
    s_rec.all = s_rec.every == 0 && s_rec.at_us.empty();
    return true;
}

bool host_recorder_wants(uint64_t number, uint64_t time_us) {
    if (s_rec.dir.empty()) return false;
    // An interval of 0 means none and must be tested before the division.
    return s_rec.all || (s_rec.every && number % s_rec.every == 0) || at_due(time_us);
}

bool host_recorder_take(const PcFrame* frame, std::string* error) {
    if (!host_recorder_wants(frame->number, frame->time_us)) return true;
    // Every --frame-at time this refresh reaches is served by it.
    while (at_due(frame->time_us)) ++s_rec.next_at;
    char name[40];
    std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", frame->number);
    std::string path = (std::filesystem::path(s_rec.dir) / name).string();
    if (!host_png_write(path.c_str(), frame->pixels, PC_SCREEN_W, PC_SCREEN_H)) {
        *error = "cannot write '" + path + "'";
        return false;
    }
    ++s_rec.written;
    return true;
}

uint64_t host_recorder_written() { return s_rec.written; }
