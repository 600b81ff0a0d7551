// The speaker's sampler takes stretches of one level whole; its samples
// must be, byte for byte, those of working each sample out on its own from
// the high ticks in it (the mean level, the coupling's high-pass, the
// rounding), however the stretches fall: long silences after a tone, held
// levels, tones of every length of half period, and pieces shorter than a
// sample handed over as counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/standin/internal.h"

namespace {

struct Stretch {
    uint64_t ticks;
    bool high;
    bool in_pieces;  // handed over a sample at a time, as counts
};

// Each sample by itself, from the high ticks in it.
std::vector<int16_t> reference(const std::vector<Stretch>& stretches, uint32_t rate) {
    uint64_t total = 0;
    for (const Stretch& s : stretches) total += s.ticks;
    size_t at = 0;      // the stretch the next tick is in
    uint64_t used = 0;  // of its ticks, those in earlier samples
    const auto highs_of_next = [&](uint64_t ticks) {
        uint64_t h = 0;
        while (ticks > 0) {
            const uint64_t n = std::min(ticks, stretches[at].ticks - used);
            if (stretches[at].high) h += n;
            ticks -= n;
            used += n;
            if (used == stretches[at].ticks) ++at, used = 0;
        }
        return h;
    };
    const auto tick = [rate](uint64_t i) { return i / rate * PC_TIMER_HZ + i % rate * PC_TIMER_HZ / rate; };
    const double coupling = 1.0 - 1.0 / (0.02 * double(rate));
    double last_level = 0, last_out = 0;
    std::vector<int16_t> out;
    for (uint64_t i = 0; tick(i + 1) <= total; ++i) {
        const uint64_t ticks = tick(i + 1) - tick(i);
        const double l = double(highs_of_next(ticks)) / double(ticks);
        const double o = l - last_level + coupling * last_out;
        last_level = l;
        last_out = o;
        const double v = std::clamp(o * 16000.0, -32767.0, 32767.0);
        out.push_back(int16_t(v < 0 ? v - 0.5 : v + 0.5));
    }
    return out;
}

std::vector<int16_t> sampled(const std::vector<Stretch>& stretches, uint32_t rate) {
    pc_speaker_samples_reset(rate);
    uint64_t k = 0;
    for (const Stretch& s : stretches) {
        const uint64_t end = k + s.ticks;
        if (!s.in_pieces) pc_speaker_samples_steady(k, end, s.high);
        for (uint64_t at = k; s.in_pieces && at < end;) {
            const uint64_t e = std::min(end, pc_speaker_samples_next_end());
            pc_speaker_samples_part(e, s.high ? e - at : 0);
            at = e;
        }
        k = end;
    }
    std::vector<int16_t> out;
    int16_t buf[4096];
    for (uint32_t n; (n = pc_speaker_samples_take(buf, 4096)) > 0;) out.insert(out.end(), buf, buf + n);
    EXPECT_EQ(out.size(), pc_speaker_samples_made());
    return out;
}

// Tones of random half periods, each followed by a silence of up to two
// seconds, some held high instead, some of it in pieces.
std::vector<Stretch> random_sound(uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Stretch> s;
    for (int note = 0; note < 12; ++note) {
        const uint64_t half = 1 + rng() % 3000;
        const bool pieces = rng() % 4 == 0;
        for (uint64_t n = 2 + rng() % 200; n > 0; --n) s.push_back({half + rng() % 2, n % 2 == 1, pieces});
        s.push_back({rng() % 2'400'000, rng() % 5 == 0, rng() % 8 == 0});
    }
    return s;
}

TEST(SpeakerSamplesTest, StretchesGiveTheBytesOfSampleBySample) {
    for (uint32_t rate : {PC_SOUND_RATE, 22050u, 8000u}) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            const std::vector<Stretch> sound = random_sound(seed * 7 + rate);
            const std::vector<int16_t> want = reference(sound, rate), got = sampled(sound, rate);
            ASSERT_EQ(got.size(), want.size()) << "rate " << rate << ", seed " << seed;
            const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
            EXPECT_TRUE(diff.first == got.end()) << "rate " << rate << ", seed " << seed << ": sample "
                                                 << (diff.first - got.begin()) << " is " << *diff.first
                                                 << ", not " << *diff.second;
        }
    }
}

// A level held after a step decays to silence and stays there; the step
// back down is as loud, the other way, however long the level was held.
TEST(SpeakerSamplesTest, AHeldLevelDiesAwayAndTheStepBackIsHeardWhole) {
    const std::vector<Stretch> sound = {{1000, false, false}, {PC_TIMER_HZ * 5, true, false}, {PC_TIMER_HZ, false, false}};
    const std::vector<int16_t> s = sampled(sound, PC_SOUND_RATE);
    const size_t step_down = size_t((1000 + PC_TIMER_HZ * 5) * uint64_t(PC_SOUND_RATE) / PC_TIMER_HZ);
    EXPECT_EQ(s[30], 0);
    EXPECT_GT(s[40], 15000);
    EXPECT_EQ(s[step_down - 10], 0);
    EXPECT_LT(s[step_down + 1], -15000);
    EXPECT_EQ(s.back(), 0);
}

}  // namespace
