// WAV files: a RIFF header, then chunks ("fmt " before "data"), each an id,
// a 32-bit little-endian size and its bytes, padded to an even size.
#include "storage/file_stream.h"
#include "storage/wav.h"

using namespace bumvga_internal;

namespace {

constexpr const char* WAV_EXT = ".wav";
constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t RATE_LOWEST = 1000;
constexpr int CHUNKS_MAX = 64;  // chunks stepped over before "data": a bound on a hostile file

struct Format {
    uint16_t channels = 0, rate = 0, bits = 0;
};

bool same_id(const uint8_t* id, const char* want) {
    for (int i = 0; i < 4; ++i)
        if (id[i] != uint8_t(want[i])) return false;
    return true;
}

uint8_t read_format(int f, uint32_t size, Format* out) {
    uint8_t b[16];
    if (size < sizeof b || !file_read_bytes(f, b, sizeof b)) return WAV_NOT_WAV;
    const uint32_t rate = file_le32(b + 4);
    out->channels = file_le16(b + 2);
    out->bits = file_le16(b + 14);
    if (file_le16(b) != FORMAT_PCM || (out->bits != 8 && out->bits != 16) || out->channels < 1 || out->channels > 2 ||
        rate < RATE_LOWEST || rate > 0xFFFF)
        return WAV_UNSUPPORTED;
    out->rate = uint16_t(rate);
    const uint32_t rest = size - sizeof b + (size & 1);
    return rest == 0 || file_skip(f, int32_t(rest)) ? LOAD_OK : WAV_NOT_WAV;
}

// One frame of the file's bytes as an 8-bit unsigned sample.
uint8_t frame_sample(const uint8_t* p, const Format& fmt) {
    int sum = 0;
    for (int c = 0; c < fmt.channels; ++c) {
        sum += fmt.bits == 8 ? p[0] : (p[1] ^ 0x80);
        p += fmt.bits / 8;
    }
    return uint8_t(sum / fmt.channels);
}

// The data chunk's frames into a new block, a piece at a time.
uint8_t read_data(int f, uint32_t size, const Format& fmt, SoundSample* out) {
    const uint32_t frame = uint32_t(fmt.channels) * (fmt.bits / 8);
    uint32_t frames = size / frame;
    uint8_t status = LOAD_OK;
    if (frames > WAV_MAX_LENGTH) frames = WAV_MAX_LENGTH, status = WAV_CUT;
    if (frames == 0) return WAV_NO_DATA;
    const FarPtr block = pc_far_alloc(frames);
    if (pc_far_is_null(block)) return WAV_NO_MEMORY;
    // A file that ends before its chunk does keeps the whole frames it has.
    uint8_t in[256], samples[64];
    uint32_t done = 0;
    while (done < frames) {
        const uint16_t n = uint16_t(frames - done < 64 ? frames - done : 64);
        const int32_t got = pc_file_read(f, in, uint16_t(n * frame));
        const uint16_t whole = got > 0 ? uint16_t(uint32_t(got) / frame) : 0;
        for (uint16_t i = 0; i < whole; ++i) samples[i] = frame_sample(in + i * frame, fmt);
        pc_copy_in(pc_far_add(block, int32_t(done)), samples, whole);
        done += whole;
        if (whole < n) break;
    }
    if (done == 0) {
        pc_far_free(block);
        return WAV_NO_DATA;
    }
    frames = done;
    *out = SoundSample{block, uint16_t(frames), fmt.rate, 0};
    out->tone_hz = wav_tone_hz(out);
    return status;
}

uint8_t read_wav(int f, SoundSample* out) {
    uint8_t h[12];
    if (!file_read_bytes(f, h, sizeof h) || !same_id(h, "RIFF") || !same_id(h + 8, "WAVE")) return WAV_NOT_WAV;
    Format fmt;
    for (int chunk = 0; chunk < CHUNKS_MAX; ++chunk) {
        uint8_t c[8];
        if (!file_read_bytes(f, c, sizeof c)) return fmt.rate ? WAV_NO_DATA : WAV_NOT_WAV;
        const uint32_t size = file_le32(c + 4);
        if (same_id(c, "fmt ")) {
            if (const uint8_t s = read_format(f, size, &fmt); s != LOAD_OK) return s;
        } else if (same_id(c, "data")) {
            return fmt.rate ? read_data(f, size, fmt, out) : WAV_NOT_WAV;
        } else if (size > 0x7FFFFFFEu || !file_skip(f, int32_t(size + (size & 1)))) {
            return WAV_NOT_WAV;
        }
    }
    return WAV_NOT_WAV;
}

}  // namespace

uint8_t wav_load(FileName* name, SoundSample* out) {
    *out = SoundSample{};
    const int f = file_open_read(name, WAV_EXT);
    if (f == FILE_NONE) return LOAD_NOT_OPENED;
    const uint8_t status = read_wav(f, out);
    file_close(f);
    return status;
}

void wav_free(SoundSample* sample) {
    pc_far_free(sample->data);
    *sample = SoundSample{};
}

uint16_t wav_tone_hz(const SoundSample* s) {
    if (pc_far_is_null(s->data) || s->length < 2 || s->rate == 0) return 0;
    // Whole periods between the first rise through the middle and the last,
    // with a little hysteresis, so that noise about the middle is no tone.
    uint16_t rises = 0, first = 0, last = 0;
    bool above = pc_peek8(s->data) >= 0x80;
    for (uint16_t i = 1; i < s->length; ++i) {
        const uint8_t v = pc_peek8(pc_far_add(s->data, i));
        if (above && v < 0x7C) above = false;
        if (above || v < 0x84) continue;
        above = true;
        if (rises++ == 0) first = i;
        last = i;
    }
    if (rises < 2) return 0;
    return uint16_t((uint32_t(rises - 1) * s->rate + (last - first) / 2) / (last - first));
}
