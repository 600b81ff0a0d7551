#include "host/capture/wav_recorder.h"

#include <bit>
#include <cstdio>

namespace {

constexpr uint32_t HEADER_BYTES = 44;
// The sizes are 32-bit: samples past what they can count are left out.
constexpr uint64_t MOST_DATA_BYTES = 0xFFFFFFFFull - HEADER_BYTES;
// Writes of this size cost the file system a fraction of what the usual
// 4 KiB ones do: a minute of sound is some 5 MB. (The C library takes the
// size only with a buffer of the caller's.)
constexpr size_t FILE_BUFFER_BYTES = 1 << 16;
char s_file_buffer[FILE_BUFFER_BYTES];

struct Wav {
    std::FILE* file = nullptr;
    std::string path;
    uint32_t rate = 0;
    uint64_t data_bytes = 0;
    bool failed = false;
    bool cut = false;
};
Wav s_wav;

void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, uint16_t(v));
    put16(p + 2, uint16_t(v >> 16));
}

void header(uint8_t* h, uint32_t rate, uint32_t data_bytes) {
    const uint8_t tags[] = "RIFF    WAVEfmt                     data";
    for (int i = 0; i < 40; ++i) h[i] = tags[i];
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

bool write_header() {
    uint8_t h[HEADER_BYTES];
    header(h, s_wav.rate, uint32_t(s_wav.data_bytes));
    return std::fwrite(h, 1, HEADER_BYTES, s_wav.file) == HEADER_BYTES;
}

}  // namespace

bool host_wav_open(const std::string& path, uint32_t rate, std::string* error) {
    s_wav = Wav{};
    s_wav.file = std::fopen(path.c_str(), "wb");
    if (!s_wav.file) {
        *error = "cannot create the WAV file '" + path + "'";
        return false;
    }
    std::setvbuf(s_wav.file, s_file_buffer, _IOFBF, FILE_BUFFER_BYTES);
    s_wav.path = path;
    s_wav.rate = rate;
    s_wav.failed = !write_header();
    return true;
}

bool host_wav_recording() { return s_wav.file != nullptr; }

void host_wav_write(const int16_t* samples, uint32_t count) {
    if (!s_wav.file || s_wav.failed || count == 0) return;
    if (s_wav.data_bytes + uint64_t(count) * 2 > MOST_DATA_BYTES) {
        s_wav.cut = true;
        count = uint32_t((MOST_DATA_BYTES - s_wav.data_bytes) / 2);
    }
    if constexpr (std::endian::native == std::endian::little) {  // the file's order already
        if (std::fwrite(samples, 2, count, s_wav.file) != count) s_wav.failed = true;
        else s_wav.data_bytes += uint64_t(count) * 2;
        return;
    }
    uint8_t bytes[2048];
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = count - done < 1024 ? count - done : 1024;
        for (uint32_t i = 0; i < n; ++i) put16(bytes + 2 * i, uint16_t(samples[done + i]));
        if (std::fwrite(bytes, 2, n, s_wav.file) != n) {
            s_wav.failed = true;
            return;
        }
        done += n;
    }
    s_wav.data_bytes += uint64_t(count) * 2;
}

bool host_wav_close(std::string* error) {
    if (!s_wav.file) return true;
    bool ok = !s_wav.failed && std::fseek(s_wav.file, 0, SEEK_SET) == 0 && write_header();
    ok = std::fclose(s_wav.file) == 0 && ok;
    s_wav.file = nullptr;
    if (!ok) *error = "cannot write the WAV file '" + s_wav.path + "'";
    else if (s_wav.cut) *error = "the WAV file '" + s_wav.path + "' holds only its first 4 GiB";
    return ok && !s_wav.cut;
}
