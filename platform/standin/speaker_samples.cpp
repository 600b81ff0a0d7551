// The speaker's level turned into samples. Sample i is the mean level over
// timer ticks [i * PC_TIMER_HZ / rate, (i + 1) * PC_TIMER_HZ / rate), taken
// through a high-pass that stands for the speaker's coupling.
//
// Most samples lie wholly inside a stretch of one level (silence, a held
// level, a half of a low tone), so stretches are taken whole: their samples
// cost one multiply each while the coupling lets the last step die away, and
// nothing once it has died away below what any later sample can show. The
// bytes are the ones sample-by-sample arithmetic gives: a steady sample's
// sum has a zero difference of levels, and the decay is dropped only once
// it is too small to move the rounding of any difference of levels the
// samples can have (no smaller than 1 / ticks-per-sample squared).
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/standin/internal.h"

namespace {

// What the sound sounds like: the speaker's cone follows the level through a
// coupling that lets no steady level through (a time constant of 20 ms), at
// about a quarter of full scale.
constexpr double COUPLING_SECONDS = 0.02;
constexpr double LOUDNESS = 16000.0;

struct Sampler {
    uint32_t rate = 0;
    uint64_t sample = 0;          // the sample being made
    uint64_t start = 0, end = 0;  // its ticks
    uint64_t high_ticks = 0;      // of it, so far
    double last_level = 0, last_out = 0;
    double coupling = 0;
    double negligible = 0;        // a decay below this is dropped
    uint64_t dies_within = 0;     // steps that take any decay rounding to 0 below negligible
    std::vector<int16_t> samples; // made, not yet taken
    size_t taken = 0;
};

Sampler sm;

uint64_t sample_tick(uint64_t i) {
    return i / sm.rate * PC_TIMER_HZ + i % sm.rate * PC_TIMER_HZ / sm.rate;
}

// How many samples end at or before tick k: the largest m with
// sample_tick(m) <= k.
uint64_t samples_ending_by(uint64_t k) {
    return uint64_t(((unsigned __int128)(k + 1) * sm.rate - 1) / PC_TIMER_HZ);
}

int16_t rounded(double out) {
    const double v = std::clamp(out * LOUDNESS, -32767.0, 32767.0);
    return int16_t(v < 0 ? v - 0.5 : v + 0.5);
}

void next_sample() {
    ++sm.sample;
    sm.start = sm.end;
    sm.end = sample_tick(sm.sample + 1);
    sm.high_ticks = 0;
}

void emit(double level) {
    const double out = level - sm.last_level + sm.coupling * sm.last_out;
    sm.last_level = level;
    sm.last_out = out;
    sm.samples.push_back(rounded(out));
}

// n samples of one level, 0 or 1.
void emit_steady(uint64_t n, double level) {
    if (n == 0) return;
    if (level != sm.last_level) {
        emit(level);
        --n;
    }
    const size_t at = sm.samples.size();
    sm.samples.resize(at + n);
    int16_t* p = sm.samples.data() + at;
    double out = sm.last_out;
    uint64_t i = 0;
    while (i < n && out != 0) {
        out = sm.coupling * out;
        p[i++] = rounded(out);
        if (p[i - 1] == 0) break;
    }
    std::fill(p + i, p + n, int16_t(0));
    // The decay only shrinks: what is left of it rounds to nothing, but a
    // change of level may still show it until it is negligible, which it is
    // for certain after dies_within steps.
    if (n - i >= sm.dies_within) out = 0;
    for (; i < n && out != 0; ++i) {
        out = sm.coupling * out;
        if (std::fabs(out) < sm.negligible) out = 0;
    }
    sm.last_out = out;
}

}  // namespace

void pc_speaker_samples_reset(uint32_t rate) {
    sm = Sampler{};
    sm.rate = rate;
    if (rate == 0) return;
    sm.coupling = 1.0 - 1.0 / (COUPLING_SECONDS * double(rate));
    sm.end = sample_tick(1);
    const double most_ticks = std::ceil(double(PC_TIMER_HZ) / double(rate));
    sm.negligible = std::ldexp(1.0 / (most_ticks * most_ticks), -57);
    // A sample rounds to 0 below half a step of the output; each step of the
    // decay takes off at least the coupling's share less a rounding's.
    const double rounds_to_zero = 0.5 / LOUDNESS * (1 + 1e-9);
    const double shrink = sm.coupling * (1 + std::ldexp(1.0, -52));
    sm.dies_within = uint64_t(std::ceil(std::log(sm.negligible / rounds_to_zero) / std::log(shrink))) + 2;
}

uint64_t pc_speaker_samples_next_end() { return sm.rate ? sm.end : UINT64_MAX; }

void pc_speaker_samples_part(uint64_t to, uint64_t highs) {
    if (sm.rate == 0) return;
    sm.high_ticks += highs;
    if (to < sm.end) return;
    emit(double(sm.high_ticks) / double(sm.end - sm.start));
    next_sample();
}

void pc_speaker_samples_steady(uint64_t from, uint64_t to, bool high) {
    if (sm.rate == 0 || to <= from) return;
    if (to < sm.end) {
        if (high) sm.high_ticks += to - from;
        return;
    }
    pc_speaker_samples_part(sm.end, high ? sm.end - from : 0);
    const uint64_t whole = samples_ending_by(to) - sm.sample;
    emit_steady(whole, high ? 1.0 : 0.0);
    sm.sample += whole;
    sm.start = sample_tick(sm.sample);
    sm.end = sample_tick(sm.sample + 1);
    sm.high_ticks = high ? to - sm.start : 0;
}

uint64_t pc_speaker_samples_made() { return sm.sample; }

uint32_t pc_speaker_samples_take(int16_t* out, uint32_t max) {
    const size_t n = std::min(size_t(max), sm.samples.size() - sm.taken);
    std::copy_n(sm.samples.begin() + std::ptrdiff_t(sm.taken), n, out);
    sm.taken += n;
    if (sm.taken == sm.samples.size()) {
        sm.samples.clear();
        sm.taken = 0;
    }
    return uint32_t(n);
}
