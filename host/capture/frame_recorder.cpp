/*
 * Decides which refreshes to keep and passes them to the PNG and GIF writers. Opening copies the
 * options into one shared state; each refresh is then offered to host_recorder_take, which asks
 * host_recorder_wants and writes the kept ones. The GIF is ended by finish, or dropped by stop
 * after a failed write. The last screen goes its own way, through end_path and end_fd, and does
 * not depend on the recorder being on.
 */
#include "host/capture/frame_recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/capture/frame_gif.h"
#include "host/capture/frame_png.h"
#include "host/capture/output_file.h"

namespace {

// Replaced whole by each host_recorder_open, so nothing of an earlier choice carries over.
struct Recorder {
    bool on = false;
    std::string dir;                 // empty: no PNG files
    std::string end_path;            // the last screen's PNG file; empty: none
    int end_fd = -1;                 // a FIFO for it, opened at the start
    std::string gif;                 // empty: no GIF
    bool all = false;                // no choice given: every refresh
    uint32_t every = 0;              // of the stretches if there are any, else of the run
    std::vector<uint64_t> at_us;     // still to come, ascending
    size_t next_at = 0;
    std::vector<HostOptions::Range> ranges;
    uint64_t written = 0;
};

Recorder s_rec;

// The times are sorted, so next_at marks the earliest one not yet served. A refresh rarely falls
// exactly on a requested time; the first one at or after it is taken.
bool at_due(uint64_t time_us) {
    return s_rec.next_at < s_rec.at_us.size() && s_rec.at_us[s_rec.next_at] <= time_us;
}

// Zero means no thinning, and testing it first also avoids a division by zero.
bool thinned_in(uint64_t number) { return s_rec.every == 0 || number % s_rec.every == 0; }

// Both ends of a stretch belong to it. Thinning goes by the run's refresh number, not by the place
// in the stretch: with every at 4, a stretch that begins at refresh 10 first keeps 12.
bool in_range(uint64_t number, uint64_t time_us) {
    for (const HostOptions::Range& r : s_rec.ranges) {
        if (time_us >= r.from_us && time_us <= r.to_us) return thinned_in(number);
    }
    return false;
}

// A FIFO for the last screen is opened now, so that one nothing reads stops
// the run before it starts rather than at its end; a file is made at the end.
bool open_end_fifo(const std::string& path, std::string* error) {
    struct stat st;
    // Anything but an existing FIFO passes as success here and is left for host_recorder_take_end
    // to open.
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return true;
    s_rec.end_fd = host_output_open(path);
    if (s_rec.end_fd >= 0) return true;
    *error = host_output_error("cannot create", path, errno);
    return false;
}

}  // namespace

bool host_recorder_open(const HostOptions& options, std::string* error) {
    // Closed before the state is replaced, since the assignment below would lose the descriptor.
    if (s_rec.end_fd >= 0) close(s_rec.end_fd);
    s_rec = Recorder{};
    // Set before the early return, so that the last screen is written even when neither PNG frames
    // nor a GIF are asked for.
    s_rec.end_path = options.end_frame_path;
    if (!open_end_fifo(options.end_frame_path, error)) return false;
    if (options.frames_dir.empty() && options.gif_path.empty()) return true;
    if (!options.frames_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.frames_dir, ec);
        if (ec || !std::filesystem::is_directory(options.frames_dir, ec)) {
            *error = "cannot create the frames directory '" + options.frames_dir + "': " +
                     (ec ? ec.message() : std::string("it is not a directory"));
            return false;
        }
    }
    if (!options.gif_path.empty() && !host_gif_open(options.gif_path, error)) return false;
    // Reached only once the directory and the GIF file are ready; a failure above leaves the
    // recorder off.
    s_rec.on = true;
    s_rec.dir = options.frames_dir;
    s_rec.end_path = options.end_frame_path;
    s_rec.gif = options.gif_path;
    s_rec.every = options.frame_every;
    s_rec.at_us = options.frame_at_us;
    std::sort(s_rec.at_us.begin(), s_rec.at_us.end());
    s_rec.ranges = options.frame_ranges;
    s_rec.all = s_rec.every == 0 && s_rec.at_us.empty() && s_rec.ranges.empty();
    return true;
}

// Requested times add to the other choices. Stretches, when given, take over the every setting, so
// a refresh outside them is kept only if a requested time is due.
bool host_recorder_wants(uint64_t number, uint64_t time_us) {
    if (!s_rec.on) return false;
    if (s_rec.all || at_due(time_us)) return true;
    if (!s_rec.ranges.empty()) return in_range(number, time_us);
    return s_rec.every && number % s_rec.every == 0;
}

// The GIF has the graphics picture's size; a text screen goes in at every
// other dot and line, as 320 x 200.
static const uint32_t* gif_picture(const PcFrame* frame) {
    if (!frame->text_mode) return frame->pixels;
    // Static, so the returned picture lasts until the next text frame overwrites it; host_gif_add
    // copies what it needs before returning.
    static uint32_t halved[PC_SCREEN_W * PC_SCREEN_H];
    int step_x = frame->width / PC_SCREEN_W, step_y = frame->height / PC_SCREEN_H;
    for (int y = 0; y < PC_SCREEN_H; ++y)
        for (int x = 0; x < PC_SCREEN_W; ++x)
            halved[y * PC_SCREEN_W + x] = frame->pixels[size_t(y * step_y) * size_t(frame->width) + size_t(x * step_x)];
    return halved;
}

bool host_recorder_take(const PcFrame* frame, std::string* error) {
    if (!host_recorder_wants(frame->number, frame->time_us)) return true;
    // Every --frame-at time this refresh reaches is served by it.
    while (at_due(frame->time_us)) ++s_rec.next_at;
    if (!s_rec.gif.empty()) {
        // The palette is not part of the frame: it is read from the machine as it stands at this
        // call.
        PcVgaState vga;
        pc_vga_state(&vga);
        const int w = frame->text_mode ? PC_SCREEN_W : frame->width, h = frame->text_mode ? PC_SCREEN_H : frame->height;
        if (!host_gif_add(gif_picture(frame), w, h, vga.dac, frame->time_us)) {
            *error = host_output_error("cannot write", s_rec.gif, errno);
            return false;
        }
    }
    if (s_rec.dir.empty()) return true;
    // The longest 64-bit number has 20 digits, so the name needs at most 6 + 20 + 4 characters and
    // the terminator, 31 in all.
    char name[40];
    std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", frame->number);
    std::string path = (std::filesystem::path(s_rec.dir) / name).string();
    if (!host_png_write(path.c_str(), frame->pixels, frame->width, frame->height)) {
        *error = host_output_error("cannot write", path, errno);
        return false;
    }
    // Counts PNG files alone: a recording with only a GIF returned above.
    ++s_rec.written;
    return true;
}

bool host_recorder_take_end(const PcFrame* frame, std::string* error) {
    const std::string& path = s_rec.end_path;
    if (path.empty()) return true;
    int fd = s_rec.end_fd;
    // host_png_write_to closes the descriptor, so it is forgotten first; otherwise a later
    // host_recorder_open would close that number again.
    s_rec.end_fd = -1;
    bool ok = fd >= 0 ? host_png_write_to(fd, frame->pixels, frame->width, frame->height)
                      : host_png_write(path.c_str(), frame->pixels, frame->width, frame->height);
    if (!ok) *error = host_output_error("cannot write", path, errno);
    return ok;
}

// Leaves end_path and end_fd alone for the last screen. With the GIF closed, host_recorder_finish
// then has nothing to do and succeeds.
void host_recorder_stop() {
    s_rec.on = false;
    host_gif_abandon();
}

bool host_recorder_finish(uint64_t end_us, std::string* error) {
    if (s_rec.gif.empty() || !host_gif_is_open()) return true;
    if (!host_gif_finish(end_us)) {
        *error = host_output_error("cannot write", s_rec.gif, errno);
        return false;
    }
    return true;
}

uint64_t host_recorder_written() { return s_rec.written; }
