// The speaker: timer channel 2 and port 61h as a program drives them, heard
// as samples at machine time. Pitch comes from the count, length from the
// machine time between the port writes, and anything but both bits of 61h
// with a running square wave is silence.
#include <cmath>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

constexpr uint32_t RATE = PC_SOUND_RATE;

class SpeakerTest : public PlatformTest {
protected:
    void SetUp() override { power_on_with_sound(); }
    static void power_on_with_sound() {
        PcConfig c;
        c.sound_rate = RATE;
        pc_power_on(c);
    }
    // The control word for a square wave, then the count low byte first.
    static void square_wave(uint16_t count) {
        pc_out8(PC_PIT_CONTROL_PORT, PC_PIT_CHANNEL2_SQUARE_WAVE);
        pc_out8(PC_PIT_CHANNEL2_PORT, uint8_t(count));
        pc_out8(PC_PIT_CHANNEL2_PORT, uint8_t(count >> 8));
    }
    static void port61(uint8_t bits) { pc_out8(PC_SYSTEM_CONTROL_PORT, bits); }
    static std::vector<int16_t> take_all() {
        std::vector<int16_t> all;
        int16_t buf[1000];
        for (uint32_t n; (n = pc_speaker_take(buf, 1000)) > 0;) all.insert(all.end(), buf, buf + n);
        return all;
    }
    // Rising zero crossings in [from, to) of the samples.
    static int rising_crossings(const std::vector<int16_t>& s, size_t from, size_t to) {
        int n = 0;
        for (size_t i = std::max<size_t>(from, 1); i < to && i < s.size(); ++i)
            if (s[i - 1] < 0 && s[i] >= 0) ++n;
        return n;
    }
    static int peak(const std::vector<int16_t>& s, size_t from, size_t to) {
        int p = 0;
        for (size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(int(s[i])));
        return p;
    }
    static size_t at_ms(double ms) { return size_t(ms * RATE / 1000.0); }
};

// The frequency between the first and the last rising crossing in a
// stretch, from the crossings' own positions (interpolated).
double measured_hz(const std::vector<int16_t>& s, size_t from, size_t to) {
    double first = -1, last = -1;
    int periods = -1;
    for (size_t i = from + 1; i < to && i < s.size(); ++i) {
        if (!(s[i - 1] < 0 && s[i] >= 0)) continue;
        double at = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
        if (first < 0) first = at;
        last = at;
        ++periods;
    }
    if (periods < 1) return 0;
    return periods * double(RATE) / (last - first);
}

struct PitchCase {
    uint16_t count;
    double hz;  // 1,193,182 / count
};

TEST_F(SpeakerTest, PitchComesFromTheCount) {
    const PitchCase cases[] = {
        {2712, 439.97},  // A
        {1193, 1000.15},
        {1140, 1046.65},
        {601, 1985.33},  // an odd count: the high half one tick longer
        {0, 18.2065},    // 0 stands for 65536
    };
    for (const PitchCase& c : cases) {
        power_on_with_sound();
        square_wave(c.count);
        port61(PC_SPEAKER_GATE | PC_SPEAKER_DATA);
        const double seconds = c.count == 0 ? 1.0 : 0.3;
        pc_wait_us(uint64_t(seconds * 1e6));
        port61(0);
        std::vector<int16_t> s = take_all();
        ASSERT_GE(s.size(), at_ms(seconds * 1000)) << c.count;
        const double hz = measured_hz(s, at_ms(5), at_ms(seconds * 1000 - 2));
        EXPECT_NEAR(hz, c.hz, c.hz * 0.002) << "count " << c.count;
        EXPECT_GT(peak(s, 0, s.size()), 4000) << c.count;
    }
}

// The square wave's halves: an odd count gives the high half the odd tick.
TEST_F(SpeakerTest, AnOddCountsHighHalfIsTheLonger) {
    const struct {
        uint16_t count;
        double high;  // of the period
    } cases[] = {{3, 2.0 / 3}, {4, 0.5}, {5, 0.6}, {7, 4.0 / 7}, {1000, 0.5}};
    for (const auto& c : cases) {
        power_on_with_sound();
        square_wave(c.count);
        port61(PC_SPEAKER_GATE | PC_SPEAKER_DATA);
        int high = 0;
        constexpr int LOOKS = 20000;
        for (int i = 0; i < LOOKS; ++i) {  // every 1 us, across many periods
            pc_wait_us(1);
            PcSpeakerState st;
            pc_speaker_state(&st);
            high += st.out;
        }
        EXPECT_NEAR(double(high) / LOOKS, c.high, 0.01) << c.count;
    }
}

// A count written while the wave runs takes over at the end of the half
// under way: the pitch changes, the wave goes on without a break.
TEST_F(SpeakerTest, ANewCountChangesThePitchOnTheFly) {
    square_wave(2712);
    port61(PC_SPEAKER_GATE | PC_SPEAKER_DATA);
    pc_wait_us(200'000);
    pc_out8(PC_PIT_CHANNEL2_PORT, uint8_t(1356));
    pc_out8(PC_PIT_CHANNEL2_PORT, uint8_t(1356 >> 8));
    pc_wait_us(200'000);
    port61(0);
    std::vector<int16_t> s = take_all();
    EXPECT_NEAR(measured_hz(s, at_ms(20), at_ms(195)), 439.97, 1.0);
    EXPECT_NEAR(measured_hz(s, at_ms(205), at_ms(398)), 879.94, 2.0);
}

struct SilenceCase {
    const char* what;
    uint8_t bits;
    bool counting;
};

// The speaker moves only while both bits are set over a running wave; a
// steady level, high or low, is no sound (at most the one click of the
// cone settling, never a crossing).
TEST_F(SpeakerTest, AnythingButBothBitsOverARunningWaveIsSilence) {
    const SilenceCase cases[] = {
        {"gate off, data on", PC_SPEAKER_DATA, true},
        {"gate on, data off", PC_SPEAKER_GATE, true},
        {"both off", 0, true},
        {"both on, no count written", PC_SPEAKER_GATE | PC_SPEAKER_DATA, false},
    };
    for (const SilenceCase& c : cases) {
        power_on_with_sound();
        if (c.counting) square_wave(1193);
        else pc_out8(PC_PIT_CONTROL_PORT, PC_PIT_CHANNEL2_SQUARE_WAVE);
        port61(c.bits);
        pc_wait_us(300'000);
        std::vector<int16_t> s = take_all();
        ASSERT_GE(s.size(), at_ms(299)) << c.what;
        EXPECT_EQ(rising_crossings(s, 0, s.size()), 0) << c.what;
        EXPECT_LT(peak(s, at_ms(200), s.size()), 100) << c.what;
        PcSpeakerState st;
        pc_speaker_state(&st);
        EXPECT_EQ(st.sounding, (c.bits & PC_SPEAKER_DATA) != 0) << c.what;  // a steady high line
    }
}

// A tone lasts from the write that opens the gate to the write that closes
// it, in machine time, wherever the samples fall.
TEST_F(SpeakerTest, ATonesLengthIsTheMachineTimeBetweenItsWrites) {
    const double lengths_ms[] = {20, 55, 110, 333};
    for (double ms : lengths_ms) {
        power_on_with_sound();
        square_wave(1193);
        pc_wait_us(100'000);
        const double on_ms = double(pc_clock_us()) / 1000.0;
        port61(PC_SPEAKER_GATE | PC_SPEAKER_DATA);
        pc_wait_us(uint64_t(ms * 1000));
        const double off_ms = double(pc_clock_us()) / 1000.0;
        port61(0);
        pc_wait_us(100'000);
        std::vector<int16_t> s = take_all();
        // Before the tone and after it: no crossing; during it, one a period.
        EXPECT_EQ(rising_crossings(s, 0, at_ms(on_ms)), 0) << ms;
        EXPECT_EQ(rising_crossings(s, at_ms(off_ms + 1), s.size()), 0) << ms;
        const int periods = rising_crossings(s, at_ms(on_ms), at_ms(off_ms + 1));
        EXPECT_NEAR(periods, ms, 1.5) << ms;  // 1000.15 Hz: one a millisecond
    }
}

TEST_F(SpeakerTest, SamplesFollowMachineTimeAndRepeatExactly) {
    auto play = [&]() {
        power_on_with_sound();
        square_wave(1500);
        port61(PC_SPEAKER_GATE | PC_SPEAKER_DATA);
        pc_wait_us(12'345);
        square_wave(900);
        pc_wait_us(20'000);
        port61(PC_SPEAKER_DATA);
        pc_wait_us(7'000);
        port61(PC_SPEAKER_GATE | PC_SPEAKER_DATA);
        pc_wait_us(10'000);
        return take_all();
    };
    std::vector<int16_t> a = play();
    const uint64_t us = pc_clock_us();
    EXPECT_NEAR(double(a.size()), double(us) * RATE / 1e6, 1.0);
    EXPECT_EQ(play(), a);
}

TEST_F(SpeakerTest, NoSamplesAreMadeWithoutARate) {
    pc_power_on(PcConfig{});
    square_wave(1193);
    port61(PC_SPEAKER_GATE | PC_SPEAKER_DATA);
    pc_wait_us(50'000);
    int16_t buf[16];
    EXPECT_EQ(pc_speaker_take(buf, 16), 0u);
    PcSpeakerState st;
    pc_speaker_state(&st);
    EXPECT_EQ(st.count, 1193u);
    EXPECT_EQ(st.mode, 3);
}

// What a program reads back: port 61h's own bits with the channel's output
// in bit 5 and the refresh toggling in bit 4; the count through the latch
// command; in mode 0 an output that rises when the count runs out, and a
// count that holds while the gate is low.
TEST_F(SpeakerTest, ProgramsReadTheOutputAndTheCountBack) {
    EXPECT_EQ(pc_in8(PC_SYSTEM_CONTROL_PORT) & 0x2F, 0x20);  // after power-on: off, output high
    pc_out8(PC_PIT_CONTROL_PORT, 0xB0);  // channel 2, low then high byte, mode 0
    pc_out8(PC_PIT_CHANNEL2_PORT, uint8_t(1193));
    pc_out8(PC_PIT_CHANNEL2_PORT, uint8_t(1193 >> 8));
    port61(PC_SPEAKER_GATE);
    EXPECT_EQ(pc_in8(PC_SYSTEM_CONTROL_PORT) & 0x2F, PC_SPEAKER_GATE);  // counting: output low
    pc_wait_us(500);
    pc_out8(PC_PIT_CONTROL_PORT, 0x80);  // latch channel 2's count
    const uint16_t early = uint16_t(pc_in8(PC_PIT_CHANNEL2_PORT) | pc_in8(PC_PIT_CHANNEL2_PORT) << 8);
    EXPECT_NEAR(early, 1193 - 0.5e-3 * PC_TIMER_HZ, 4.0);
    port61(0);  // the gate low: the count holds
    pc_out8(PC_PIT_CONTROL_PORT, 0x80);
    const uint16_t held = uint16_t(pc_in8(PC_PIT_CHANNEL2_PORT) | pc_in8(PC_PIT_CHANNEL2_PORT) << 8);
    pc_wait_us(2'000);
    pc_out8(PC_PIT_CONTROL_PORT, 0x80);
    EXPECT_EQ(uint16_t(pc_in8(PC_PIT_CHANNEL2_PORT) | pc_in8(PC_PIT_CHANNEL2_PORT) << 8), held);
    EXPECT_EQ(pc_in8(PC_SYSTEM_CONTROL_PORT) & 0x20, 0);
    port61(PC_SPEAKER_GATE);
    pc_wait_us(400);
    EXPECT_EQ(pc_in8(PC_SYSTEM_CONTROL_PORT) & 0x20, 0);  // 0.9 ms counted
    pc_wait_us(200);
    EXPECT_EQ(pc_in8(PC_SYSTEM_CONTROL_PORT) & 0x20, 0x20);  // ran out after 1 ms of counting

    int toggles = 0;
    uint8_t last = pc_in8(PC_SYSTEM_CONTROL_PORT) & 0x10;
    for (int i = 0; i < 100; ++i) {
        pc_wait_us(15);
        const uint8_t now = pc_in8(PC_SYSTEM_CONTROL_PORT) & 0x10;
        toggles += now != last;
        last = now;
    }
    EXPECT_GT(toggles, 80);
}

}  // namespace
