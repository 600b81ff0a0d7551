/*
 * Logs keys as text lines that a replay can read, and sends them to the machine's keyboard.
 * Opening writes a header with the replay command and the epoch; each key then adds a line stamped
 * in whole milliseconds, and closing adds the end time. A failed write does not interrupt play: it
 * is remembered and reported at closing.
 */
#include "host/capture/key_recorder.h"

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "host/capture/output_file.h"
#include "platform/standin/machine.h"

namespace {

struct KeyRecording {
    FILE* file = nullptr;
    std::string path;
    bool failed = false;
    int failed_errno = 0;
};

KeyRecording s_keys;

// Must be called before anything else can change errno. Once a failure is noted, later ones leave
// the stored reason alone.
void note_failure() {
    if (!s_keys.failed) s_keys.failed_errno = errno;
    s_keys.failed = true;
}

}  // namespace

bool host_key_record_open(const std::string& path, const char* program, const std::string& replay_options,
                          int64_t epoch, std::string* error) {
    s_keys = KeyRecording{};
    int fd = host_output_open(path);
    s_keys.file = fd < 0 ? nullptr : fdopen(fd, "w");
    if (!s_keys.file) {
        *error = host_output_error("cannot create", path, errno);
        // Closed only after the message is built, since close may change errno.
        if (fd >= 0) close(fd);
        return false;
    }
    s_keys.path = path;
    int n = std::fprintf(s_keys.file,
                         "# Keys played on %s, in milliseconds of machine time.\n"
                         "# Replay: %s --headless %s --keys FILE\n"
                         "# started where the recorded run was, beside the same files (the\n"
                         "# best score kept by the program, say).\n"
                         "# epoch %" PRId64 "\n",
                         program, program, replay_options.c_str(), epoch);
    if (n < 0 || std::fflush(s_keys.file) != 0) note_failure();
    return true;
}

uint64_t host_key_record(HostKey key, bool down, uint64_t at_us) {
    if (!s_keys.file) return at_us;
    // Strictly after at_us: the machine's own time may be up to a microsecond
    // past at_us, and the byte must not fall due before the moment it names.
    uint64_t ms = at_us / 1000 + 1;
    // A key without a name is logged as a # line, like the header's remarks, so its press stays
    // visible in the file.
    const char* name = host_key_name(key);
    int n = name ? std::fprintf(s_keys.file, "%" PRIu64 " %s %s\n", ms, down ? "down" : "up", name)
                 : std::fprintf(s_keys.file, "# %" PRIu64 ": key %02X has no name\n", ms, key.code);
    // Flushed at once: a run that is killed keeps what was played.
    if (n < 0 || std::fflush(s_keys.file) != 0) note_failure();
    // Returns the logged time in microseconds: 5300 is logged as 6 ms and returns 6000, and so
    // does 5000.
    return ms * 1000;
}

uint64_t host_key_record_line(const std::string& words, uint64_t at_us) {
    if (!s_keys.file) return at_us;
    uint64_t ms = at_us / 1000 + 1;
    if (std::fprintf(s_keys.file, "%" PRIu64 " %s\n", ms, words.c_str()) < 0 || std::fflush(s_keys.file) != 0)
        s_keys.failed = true;
    return ms * 1000;
}

// Sends the bytes at the time the log names, so that a replay gives them at the same moment. With
// no recording open, at_us stays as given.
void host_key_send(HostKey key, bool down, uint64_t at_us) {
    at_us = host_key_record(key, down, at_us);
    uint8_t bytes[2];
    int n = host_key_bytes(key, down, bytes);
    for (int i = 0; i < n; ++i) pc_kbd_send(at_us, bytes[i]);
}

bool host_key_record_close(uint64_t end_us, std::string* error) {
    if (!s_keys.file) return true;
    if (std::fprintf(s_keys.file, "# ended at %" PRIu64 " ms\n", end_us / 1000) < 0) note_failure();
    // Buffered text may be written only now, so a failure here counts as a failed recording.
    if (std::fclose(s_keys.file) != 0) note_failure();
    s_keys.file = nullptr;
    bool ok = !s_keys.failed;
    if (!ok) *error = host_output_error("cannot write", s_keys.path, s_keys.failed_errno);
    return ok;
}
