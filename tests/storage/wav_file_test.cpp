// WAV files into samples: each format the loader takes comes out as the
// same 8-bit mono samples; damaged and hostile files get their statuses and
// leave no block behind.
#include <gtest/gtest.h>

#include "storage/wav.h"
#include "tests/storage/storage_fixture.h"

namespace {

Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// Copies exactly four bytes, so a shorter name needs its space, as in "fmt ".
Bytes tag(const char* t) { return Bytes(t, t + 4); }
Bytes chunk(const char* id, const Bytes& body) {
    // An odd body gets a zero byte so that the next chunk starts at an even offset. The size field
    // leaves it out: the 3-byte LIST chunk says 3 but takes up 12 bytes with its header.
    Bytes pad = body.size() % 2 ? Bytes{0} : Bytes{};
    return concat({tag(id), le32(uint32_t(body.size())), body, pad});
}
Bytes fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    // Bytes for one sample of every channel: 2 channels of 16 bits give 4, while the 4-bit mono
    // case comes to 0.
    const uint16_t frame = uint16_t(channels * bits / 8);
    return chunk("fmt ", concat({le16(format), le16(channels), le32(rate), le32(rate * frame), le16(frame), le16(bits)}));
}
Bytes riff(std::initializer_list<Bytes> chunks) {
    Bytes body = tag("WAVE");
    for (const Bytes& c : chunks) body = concat({body, c});
    // The size counts WAVE and the chunks but not the first 8 bytes, so a file without chunks
    // would say 4.
    return concat({tag("RIFF"), le32(uint32_t(body.size())), body});
}

// The four 8-bit samples every encoding below stands for.
const Bytes WANT = {0x80, 0xFF, 0x00, 0x40};

class WavFileTest : public StorageTest {
protected:
    // Each call overwrites the same file. The sample handed back may own a far block, so the
    // caller passes it to wav_free before counting blocks.
    SoundSample load(const Bytes& file, uint8_t* status) {
        write_file("s.wav", file);
        FileName n = name("s.wav");
        SoundSample s;
        *status = wav_load(&n, &s);
        return s;
    }
    static Bytes samples(const SoundSample& s) {
        Bytes b(s.length);
        if (s.length) pc_copy_out(b.data(), s.data, s.length);
        return b;
    }
};

// Signed 16-bit data comes out as its high byte moved up by 80h: 7FFFh becomes FFh, 8000h becomes
// 00h and C000h becomes 40h. Stereo pairs are averaged, so 70h and 90h give 80h, and 8000h with
// 0000h gives 40h.
TEST_F(WavFileTest, EveryPcmFormatGivesTheSameSamples) {
    const struct {
        const char* what;
        Bytes file;
        uint16_t rate;
    } cases[] = {
        {"8-bit mono", riff({fmt(1, 1, 8000, 8), chunk("data", WANT)}), 8000},
        {"16-bit mono", riff({fmt(1, 1, 22050, 16), chunk("data", {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0xC0})}), 22050},
        {"8-bit stereo, the channels averaged",
         riff({fmt(1, 2, 11025, 8), chunk("data", {0x70, 0x90, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80})}), 11025},
        {"16-bit stereo with chunks to step over",
         riff({chunk("LIST", {1, 2, 3}), fmt(1, 2, 44100, 16), chunk("fact", {0, 0, 0, 0}),
               chunk("data", {0, 0, 0, 0, 0xFF, 0x7F, 0xFF, 0x7F, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0})}),
         44100},
    };
    for (const auto& c : cases) {
        uint8_t status;
        SoundSample s = load(c.file, &status);
        EXPECT_EQ(status, LOAD_OK) << c.what;
        EXPECT_EQ(s.rate, c.rate) << c.what;
        EXPECT_EQ(samples(s), WANT) << c.what;
        wav_free(&s);
        EXPECT_EQ(pc_far_blocks_in_use(), 0u) << c.what;
    }
}

TEST_F(WavFileTest, DamagedFilesGetTheirStatusesAndNoBlock) {
    const Bytes data = chunk("data", WANT);
    Bytes cut_short = riff({fmt(1, 1, 8000, 16), chunk("data", Bytes(8, 0))});
    // The chunk still claims 8 bytes but 5 are left: two whole samples and an odd byte, hence the
    // expected length of 2.
    cut_short.resize(cut_short.size() - 3);  // one whole 16-bit sample and a half are lost
    const struct {
        const char* what;
        Bytes file;
        uint8_t status;
        uint16_t length;
    } cases[] = {
        {"not RIFF", concat({tag("RIFX"), le32(4), tag("WAVE")}), WAV_NOT_WAV, 0},
        {"RIFF but not WAVE", concat({tag("RIFF"), le32(4), tag("AVI ")}), WAV_NOT_WAV, 0},
        {"data before its format", riff({data, fmt(1, 1, 8000, 8)}), WAV_NOT_WAV, 0},
        {"a format chunk too short", riff({chunk("fmt ", {1, 0, 1, 0}), data}), WAV_NOT_WAV, 0},
        {"a chunk larger than the file", riff({concat({tag("junk"), le32(0xFFFFFFF0u)}), fmt(1, 1, 8000, 8), data}),
         WAV_NOT_WAV, 0},
        {"compressed", riff({fmt(2, 1, 8000, 4), data}), WAV_UNSUPPORTED, 0},
        {"24-bit", riff({fmt(1, 1, 8000, 24), data}), WAV_UNSUPPORTED, 0},
        {"no channels", riff({fmt(1, 0, 8000, 8), data}), WAV_UNSUPPORTED, 0},
        {"six channels", riff({fmt(1, 6, 8000, 8), data}), WAV_UNSUPPORTED, 0},
        {"a rate of 100", riff({fmt(1, 1, 100, 8), data}), WAV_UNSUPPORTED, 0},
        {"a rate of 96000", riff({fmt(1, 1, 96000, 8), data}), WAV_UNSUPPORTED, 0},
        {"no data chunk", riff({fmt(1, 1, 8000, 8)}), WAV_NO_DATA, 0},
        {"an empty data chunk", riff({fmt(1, 1, 8000, 8), chunk("data", {})}), WAV_NO_DATA, 0},
        {"data that ends early keeps its whole samples", cut_short, LOAD_OK, 2},
    };
    // Taken before the first load as the number to come back to, since the count itself depends on
    // what the test process has open.
    const int files = open_files();
    for (const auto& c : cases) {
        uint8_t status;
        SoundSample s = load(c.file, &status);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(s.length, c.length) << c.what;
        // Pointer and length have to agree: a load that yields no samples leaves a null pointer.
        EXPECT_EQ(pc_far_is_null(s.data), c.length == 0) << c.what;
        wav_free(&s);
        EXPECT_EQ(pc_far_blocks_in_use(), 0u) << c.what;
        EXPECT_EQ(open_files(), files) << c.what;
    }
    FileName missing = name("missing");
    SoundSample s;
    EXPECT_EQ(wav_load(&missing, &s), LOAD_NOT_OPENED);
}

TEST_F(WavFileTest, ALongSoundIsCutAndNoMemoryIsSaid) {
    uint8_t status;
    // WAV_CUT comes with samples, WAV_MAX_LENGTH of them, so the block has to be freed as after
    // LOAD_OK.
    SoundSample s = load(riff({fmt(1, 1, 44100, 8), chunk("data", Bytes(70000, 0x80))}), &status);
    EXPECT_EQ(status, WAV_CUT);
    EXPECT_EQ(s.length, WAV_MAX_LENGTH);
    wav_free(&s);
    const FarPtr hog = pc_far_alloc(0xFFFF);
    // Takes blocks of 65535 bytes until the heap refuses one. The test relies on the rest also
    // being too small for the 60000 samples loaded next.
    while (!pc_far_is_null(pc_far_alloc(0xFFFF))) {
    }
    s = load(riff({fmt(1, 1, 44100, 8), chunk("data", Bytes(60000, 0x80))}), &status);
    EXPECT_EQ(status, WAV_NO_MEMORY);
    EXPECT_TRUE(pc_far_is_null(s.data));
    (void)hog;
}

// The pitch the speaker plays for a sound: from its zero crossings.
TEST_F(WavFileTest, TheSpeakersToneIsTheSoundsPitch) {
    Bytes square(8000);
    // Eight samples high and eight low make a period of 16, and 8000 / 16 = 500.
    for (size_t i = 0; i < square.size(); ++i) square[i] = i % 16 < 8 ? 0xC0 : 0x40;  // 500 Hz at 8000
    uint8_t status;
    SoundSample s = load(riff({fmt(1, 1, 8000, 8), chunk("data", square)}), &status);
    EXPECT_EQ(s.tone_hz, 500);
    wav_free(&s);
    // 80h is the middle of the 8-bit range, so these samples never cross it and yield no tone.
    s = load(riff({fmt(1, 1, 8000, 8), chunk("data", Bytes(800, 0x80))}), &status);
    EXPECT_EQ(s.tone_hz, 0) << "silence has no pitch";
    wav_free(&s);
}

}  // namespace
