// The mixer on the stand-in's card and speaker, heard through the machine's
// sound output: pitch at every sample rate, volume, voices adding up, loops,
// the priority rule, the time a sound starts at, and removal putting back
// the card, the DMA channel, the interrupt controller and the vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/pc.h"
#include "sound/mixer.h"
#include "system/sound.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr uint32_t RATE = PC_SOUND_RATE;

// Each test starts on a machine powered on with the default card. samples_ owns the far blocks
// square() allocates; blocks a test allocates itself must be freed by that test.
class MixerTest : public MachineTest {
protected:
    void SetUp() override { machine(PC_BLASTER_DEFAULT); }
    // The mixer goes first, because a voice still looping would go on reading a block after it was
    // freed. Tests that already removed the mixer reach mix_remove a second time here.
    void TearDown() override {
        mix_remove();
        for (SoundSample& s : samples_) pc_far_free(s.data);
    }
    void machine(const char* blaster) {
        PcConfig c;
        c.sound_rate = RATE;
        c.blaster = blaster;
        pc_power_on(c);
        pc_out8(0x21, 0xB8);
        // Only the handles are dropped here, nothing is freed, so TearDown frees just the blocks
        // allocated since this power on.
        samples_.clear();
    }
    // A square wave of hz at rate, amplitude a about the middle.
    const SoundSample* square(uint16_t rate, double hz, uint16_t length, uint8_t a = 64) {
        // The pointer returned points into samples_, so a later push_back that has to grow the
        // vector would leave it dangling, even while a voice plays it. Tests therefore reserve
        // room before their first call.
        SoundSample s{pc_far_alloc(length), length, rate, 0};
        for (uint16_t i = 0; i < length; ++i) {
            // The fraction of a period passed decides the level. For 500 Hz at 11111, sample 11 is
            // at 0.495 and still high, sample 12 is at 0.54 and low. With a = 64 the bytes are
            // 0xC0 and 0x40, never the silent middle 0x80.
            const bool high = std::fmod(i * hz / rate, 1.0) < 0.5;
            pc_poke8(pc_far_add(s.data, i), uint8_t(high ? 0x80 + a : 0x80 - a));
        }
        s.tone_hz = uint16_t(hz);
        samples_.push_back(s);
        return &samples_.back();
    }
    // Drains the output until nothing is left, so the next call returns only what sounds after
    // this one.
    static std::vector<int16_t> take_all() {
        std::vector<int16_t> all;
        int16_t buf[4096];
        for (uint32_t n; (n = pc_sound_take(buf, 4096)) > 0;) all.insert(all.end(), buf, buf + n);
        return all;
    }
    // Measures pitch from the rising zero crossings between from and to. The count starts at -1
    // because the first crossing only opens a period; with fewer than two crossings the result is
    // 0. 44 periods spread over RATE / 10 samples give 440 Hz.
    static double hz_of(const std::vector<int16_t>& s, size_t from, size_t to) {
        double first = -1, last = -1;
        int periods = -1;
        for (size_t i = from + 1; i < to && i < s.size(); ++i) {
            if (!(s[i - 1] < 0 && s[i] >= 0)) continue;
            // The crossing is placed between the two samples by a straight line: from -100 to 300
            // it lies a quarter of the way. The condition above makes the divisor positive.
            const double at = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++periods;
        }
        return periods < 1 ? 0 : periods * double(RATE) / (last - first);
    }
    static int peak(const std::vector<int16_t>& s, size_t from, size_t to) {
        int p = 0;
        // Widened to int before abs, so that -32768 has a positive counterpart.
        for (size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(int(s[i])));
        return p;
    }
    // Turns a clock time into an index into the output, which fits only if nothing was taken since
    // power on. The product needs 64 bits: 600,000 us times a rate above 7,158 no longer fits in
    // 32.
    static size_t at_us(uint64_t us) { return size_t(us * RATE / 1'000'000); }
    std::vector<SoundSample> samples_;
};

TEST_F(MixerTest, ASoundPlaysAtItsPitchWhateverItsRate) {
    for (uint16_t rate : {8000, 11025, 22050, 44100}) {
        machine(PC_BLASTER_DEFAULT);
        samples_.reserve(4);
        ASSERT_EQ(mix_install(), MIX_CARD);
        // Even at 44100 the 600 ms below use 26,460 of the 40,000 samples, so the loop's seam,
        // where a period may be broken, is never measured. A longer wait would need a longer
        // sample.
        const SoundSample* s = square(rate, 440.0, 40000);
        mix_play(s, MIX_VOLUME_FULL, 1, 0);
        const uint64_t start = pc_clock_us();
        pc_wait_us(600'000);
        const std::vector<int16_t> out = take_all();
        // The first 100 ms are left out to let the sound get under way; the tolerance is one
        // percent of 440 Hz.
        EXPECT_NEAR(hz_of(out, at_us(start + 100'000), at_us(start + 600'000)), 440.0, 4.4) << rate;
        mix_remove();
    }
}

TEST_F(MixerTest, VoicesAddUpScaledByTheirVolumes) {
    samples_.reserve(3);
    ASSERT_EQ(mix_install(), MIX_CARD);
    const SoundSample* low = square(11111, 100.0, 20000, 32);
    const uint64_t t0 = pc_clock_us();
    const int8_t a = mix_play(low, MIX_VOLUME_FULL, 1, 0);
    pc_wait_us(200'000);
    const int8_t b = mix_play(low, MIX_VOLUME_FULL, 1, 0);
    pc_wait_us(200'000);
    mix_set_volume(a, MIX_VOLUME_FULL / 2);
    mix_set_volume(b, MIX_VOLUME_FULL / 2);
    pc_wait_us(200'000);
    EXPECT_EQ(mix_busy(), 2);
    const std::vector<int16_t> out = take_all();
    // Each window is the second half of a 200 ms stretch, so a new voice or volume has had 100 ms
    // to reach the output.
    const int one = peak(out, at_us(t0 + 100'000), at_us(t0 + 200'000));
    // At full volume one step of an 8-bit sample is worth 128 in the output: amplitude 32 gives
    // 4096, two voices 8192, and two at half volume 4096 again.
    EXPECT_NEAR(one, 32 * 128, 128);
    EXPECT_NEAR(peak(out, at_us(t0 + 300'000), at_us(t0 + 400'000)), 2 * one, 256) << "two voices add";
    EXPECT_NEAR(peak(out, at_us(t0 + 500'000), at_us(t0 + 600'000)), one, 256) << "each at half volume";
}

TEST_F(MixerTest, ASoundStartsWithinTwoHalvesAndEndsWithItsLength) {
    samples_.reserve(1);
    ASSERT_EQ(mix_install(), MIX_CARD);
    pc_wait_us(100'000);
    take_all();
    const SoundSample* s = square(11111, 500.0, 11111 / 10);  // 0.1 s
    const int8_t v = mix_play(s, MIX_VOLUME_FULL, 0, 0);
    pc_wait_us(300'000);
    EXPECT_EQ(mix_playing(v), 0);
    // out begins where take_all last stopped: at t0.
    const std::vector<int16_t> out = take_all();
    size_t first = 0, last = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != 0) {
            // The wave has no silent samples, so the first and last nonzero outputs mark where the
            // sound begins and ends.
            if (!first) first = i;
            last = i;
        }
    // The time one half of the mixer's buffer lasts. The start may be two of these late, plus 1 ms
    // of slack.
    const double half_ms = 1000.0 * MIX_HALF_SAMPLES / MIX_RATE;
    EXPECT_LE(first * 1000.0 / RATE, 2 * half_ms + 1);
    EXPECT_NEAR((last - first) * 1000.0 / RATE, 100.0, 1.0);
}

// A loop of two samples at four times the mixer's rate steps past its end
// at every output sample: it must come round inside its own block, never
// reading the loud bytes of the block after it.
TEST_F(MixerTest, ALoopShorterThanAStepStaysInsideItsSample) {
    ASSERT_EQ(mix_install(), MIX_CARD);
    SoundSample tiny{pc_far_alloc(2), 2, 44100, 0};
    // 0xC0 is 64 above the middle, so the output must stay at 64 * 128 = 8192. A 0x00 read from
    // the next block would be 128 below it and show up as a swing to the negative side.
    pc_fill(tiny.data, 0xC0, 2);
    const FarPtr after = pc_far_alloc(64);
    pc_fill(after, 0x00, 64);
    mix_play(&tiny, MIX_VOLUME_FULL, 1, 0);
    pc_wait_us(200'000);
    const std::vector<int16_t> out = take_all();
    for (size_t i = at_us(100'000); i < out.size(); ++i) ASSERT_EQ(out[i], 64 * 128) << i;
    // This sample is not in samples_, so the test frees it, and only after the mixer has stopped
    // looping over it.
    mix_remove();
    pc_far_free(after);
    pc_far_free(tiny.data);
}

TEST_F(MixerTest, WhenAllVoicesAreBusyTheLowestPriorityOldestGivesWay) {
    samples_.reserve(1);
    ASSERT_EQ(mix_install(), MIX_CARD);
    const SoundSample* s = square(11111, 200.0, 20000);
    int8_t voices[MIX_VOICES];
    // Voices 0 and 1 get priority 3, the rest 5, and all loop so that none comes free by itself.
    for (uint8_t i = 0; i < MIX_VOICES; ++i) voices[i] = mix_play(s, 10, 1, uint8_t(i < 2 ? 3 : 5));
    for (uint8_t i = 0; i < MIX_VOICES; ++i) EXPECT_EQ(voices[i], int8_t(i));
    EXPECT_EQ(mix_play(s, 10, 1, 2), MIX_NO_VOICE) << "lower than every voice";
    EXPECT_EQ(mix_play(s, 10, 1, 3), 0) << "the oldest of the lowest";
    // Voice 0 was just restarted, which makes voice 1 the oldest of priority 3; once voice 1 is
    // replaced too, voice 0 is the oldest again.
    EXPECT_EQ(mix_play(s, 10, 1, 3), 1);
    EXPECT_EQ(mix_play(s, 10, 1, 4), 0) << "now the oldest of priority 3";
    mix_stop(5);
    EXPECT_EQ(mix_play(s, 10, 1, 0), 5) << "a free voice whatever the priority";
    mix_stop_all();
    EXPECT_EQ(mix_busy(), 0);
}

TEST_F(MixerTest, RemovalPutsTheMachineBack) {
    const PcIsr vector = pc_get_vector(0x0D);
    samples_.reserve(1);
    ASSERT_EQ(mix_install(), MIX_CARD);
    // 0xB8 with bit 5 cleared is 0x98: the other lines keep their masks.
    EXPECT_EQ(pc_in8(0x21), 0x98) << "line 5 let through";
    EXPECT_NE(pc_get_vector(0x0D), vector);
    mix_play(square(11111, 300.0, 10000), MIX_VOLUME_FULL, 1, 0);
    pc_wait_us(100'000);
    const uint32_t clock = mix_clock();
    // The mixer's clock counts samples at MIX_RATE, and may be off by up to two halves.
    EXPECT_NEAR(double(clock), 100'000.0 * MIX_RATE / 1e6, 2 * MIX_HALF_SAMPLES);
    mix_remove();
    PcCardState card;
    pc_card_state(&card);
    EXPECT_FALSE(card.playing);
    EXPECT_FALSE(card.speaker_on);
    PcDmaState dma;
    pc_dma_state(&dma);
    // Bit 1 stands for DMA channel 1, which must be masked again.
    EXPECT_TRUE(dma.mask & 0x02);
    EXPECT_EQ(pc_in8(0x21), 0xB8);
    EXPECT_EQ(pc_get_vector(0x0D), vector);
    EXPECT_EQ(pc_far_blocks_in_use(), 1u) << "the sample's own block alone";
    EXPECT_EQ(mix_output(), MIX_OFF);
    // Throws away what sounded before the removal, so that the check below hears only the 100 ms
    // after it.
    take_all();
    pc_wait_us(100'000);
    for (int16_t v : take_all()) ASSERT_EQ(v, 0);
}

TEST_F(MixerTest, WithoutACardTheSpeakerPlaysOneSoundAtATime) {
    machine(nullptr);
    samples_.reserve(2);
    const PcIsr tick = pc_get_vector(0x1C);
    ASSERT_EQ(mix_install(), MIX_SPEAKER);
    EXPECT_EQ(mix_card()->base, 0);
    const SoundSample* high = square(11025, 880.0, 11025);  // a second
    const SoundSample* low = square(11025, 220.0, 11025);
    EXPECT_EQ(mix_play(high, MIX_VOLUME_FULL, 0, 5), 0);
    EXPECT_EQ(mix_play(low, MIX_VOLUME_FULL, 0, 4), MIX_NO_VOICE) << "a lower priority waits for nothing";
    pc_wait_us(500'000);
    PcSpeakerState sp;
    pc_speaker_state(&sp);
    // Still the divisor of the high tone, so the refused low one did not disturb it.
    EXPECT_EQ(sp.count, snd_divisor(880));
    EXPECT_EQ(mix_playing(0), 1);
    // 500 ms and 700 ms make 1.2 s, past the end of the one-second sound.
    pc_wait_us(700'000);
    EXPECT_EQ(mix_playing(0), 0);
    mix_remove();
    EXPECT_EQ(pc_get_vector(0x1C), tick);
}

}  // namespace
