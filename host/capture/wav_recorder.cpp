#include "host/capture/wav_recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/capture/output_file.h"

namespace {

constexpr uint32_t HEADER_BYTES = 44;
// The sizes are 32-bit: samples past what they can count are left out.
constexpr uint64_t MOST_DATA_BYTES = 0xFFFFFFFFull - HEADER_BYTES;
// Samples go out in writes of this size, which cost the file system a
// fraction of what small ones do: a minute of sound is some 5 MB.
constexpr uint32_t PENDING_BYTES = 1 << 16;
uint8_t s_pending[PENDING_BYTES];
uint32_t s_pending_n = 0;

struct Wav {
    int fd = -1;
    std::string path;
    uint32_t rate = 0;
    uint64_t data_bytes = 0;  // written whole
    bool seekable = false;    // a file, whose header can be put right at the end
    bool failed = false;
    int failed_errno = 0;
    bool cut = false;
};
Wav s_wav;

// Low byte first, as WAV wants, whatever the machine's own order: 0x1234 becomes 34 12.
void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, uint16_t(v));
    put16(p + 2, uint16_t(v >> 16));
}

void header(uint8_t* h, uint32_t rate, uint32_t data_bytes) {
    // The blanks are places for the numbers below, except the one after fmt, which belongs to that
    // four-character tag.
    const uint8_t tags[] = "RIFF    WAVEfmt                     data";
    for (int i = 0; i < 40; ++i) h[i] = tags[i];
    // This size leaves out the file's first 8 bytes: 44 - 8 = 36, so 2000 bytes of samples give
    // 2036.
    put32(h + 4, 36 + data_bytes);
    put32(h + 16, 16);        // the format chunk's size
    put16(h + 20, 1);         // PCM
    put16(h + 22, 1);         // one channel
    put32(h + 24, rate);
    put32(h + 28, rate * 2);  // bytes a second
    put16(h + 32, 2);         // bytes a frame
    put16(h + 34, 16);        // bits a sample
    put32(h + 40, data_bytes);
}

void fail() {
    if (!s_wav.failed) s_wav.failed_errno = errno;
    s_wav.failed = true;
}

// Bytes of n that went out before a write failed.
uint32_t write_all(const uint8_t* bytes, uint32_t n) {
    uint32_t done = 0;
    while (done < n) {
        ssize_t put = write(s_wav.fd, bytes + done, n - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            fail();
            break;
        }
        done += uint32_t(put);
    }
    return done;
}

// What the samples waiting in s_pending add to the file, counted as written
// as far as they went out whole.
void flush_pending() {
    s_wav.data_bytes += write_all(s_pending, s_pending_n);
    s_pending_n = 0;
}

// The header as the file's first bytes, at the start.
void start_file() {
    // A stream (a pipe) cannot be gone back over: its header claims all the
    // samples a WAV file can count.
    uint8_t h[HEADER_BYTES];
    header(h, s_wav.rate, s_wav.seekable ? 0 : uint32_t(MOST_DATA_BYTES));
    write_all(h, HEADER_BYTES);
}

// The header put right over the first bytes, at the end.
bool rewrite_header(uint64_t data_bytes) {
    uint8_t h[HEADER_BYTES];
    header(h, s_wav.rate, uint32_t(data_bytes));
    ssize_t put;
    do put = pwrite(s_wav.fd, h, HEADER_BYTES, 0);
    while (put < 0 && errno == EINTR);
    if (put != ssize_t(HEADER_BYTES)) {
        if (put >= 0) errno = ENOSPC;
        fail();
        return false;
    }
    return true;
}

// After a failed write the file holds the header and the samples that got
// there whole: the sizes say that much, and a half sample is cut off.
bool finish_header() {
    uint64_t data = s_wav.data_bytes;
    struct stat st;
    if (s_wav.failed && fstat(s_wav.fd, &st) == 0 && uint64_t(st.st_size) >= HEADER_BYTES) {
        data = (uint64_t(st.st_size) - HEADER_BYTES) & ~uint64_t(1);
        if (data > MOST_DATA_BYTES) data = MOST_DATA_BYTES & ~uint64_t(1);
        if (ftruncate(s_wav.fd, off_t(HEADER_BYTES + data)) != 0) return false;
    }
    return rewrite_header(data);
}

}  // namespace

bool host_wav_open(const std::string& path, uint32_t rate, std::string* error) {
    s_wav = Wav{};
    s_pending_n = 0;
    s_wav.fd = host_output_open(path);
    if (s_wav.fd < 0) {
        *error = host_output_error("cannot create the WAV file", path, errno);
        return false;
    }
    struct stat st;
    s_wav.seekable = fstat(s_wav.fd, &st) == 0 && S_ISREG(st.st_mode);
    s_wav.path = path;
    s_wav.rate = rate;
    start_file();
    return true;
}

bool host_wav_recording() { return s_wav.fd >= 0; }

void host_wav_write(const int16_t* samples, uint32_t count) {
    if (s_wav.fd < 0 || s_wav.failed || count == 0) return;
    if (s_wav.data_bytes + uint64_t(count) * 2 > MOST_DATA_BYTES) {
        s_wav.cut = true;
        count = uint32_t((MOST_DATA_BYTES - s_wav.data_bytes) / 2);
    }
    for (uint32_t done = 0; done < count && !s_wav.failed;) {
        const uint32_t room = (PENDING_BYTES - s_pending_n) / 2;
        const uint32_t n = count - done < room ? count - done : room;
        for (uint32_t i = 0; i < n; ++i) put16(s_pending + s_pending_n + 2 * i, uint16_t(samples[done + i]));
        s_pending_n += 2 * n;
        done += n;
        if (s_pending_n == PENDING_BYTES) flush_pending();
    }
}

bool host_wav_close(std::string* error) {
    if (s_wav.fd < 0) return true;
    if (!s_wav.failed) flush_pending();
    bool header_ok = !s_wav.seekable || finish_header();
    if (close(s_wav.fd) != 0 && errno != EINTR) fail();
    s_wav.fd = -1;
    bool ok = !s_wav.failed && header_ok;
    if (!ok) *error = host_output_error("cannot write the WAV file", s_wav.path, s_wav.failed_errno);
    else if (s_wav.cut) *error = "the WAV file '" + s_wav.path + "' holds only its first 4 GiB";
    return ok && !s_wav.cut;
}
