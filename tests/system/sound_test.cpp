// The tone API: tunes played by our interrupt 1Ch handler through the
// speaker's ports, heard on the stand-in's speaker. Every note begins and
// ends on a timer tick, at its pitch.
#include <cmath>
#include <vector>

#include "system/sound.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr uint32_t RATE = PC_SOUND_RATE;
constexpr double TICK_MS = PC_TICK_NS / 1e6;

int chained_ticks = 0;
void counting_handler() { ++chained_ticks; }

class SoundTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        PcConfig c;
        c.sound_rate = RATE;
        pc_power_on(c);
        snd_stop();
    }
    void TearDown() override { snd_remove(); }

    static std::vector<int16_t> take_all() {
        std::vector<int16_t> all;
        int16_t buf[1000];
        for (uint32_t n; (n = pc_speaker_take(buf, 1000)) > 0;) all.insert(all.end(), buf, buf + n);
        return all;
    }
    // The rising zero crossings' positions in milliseconds of machine time.
    static std::vector<double> crossings_ms(const std::vector<int16_t>& s) {
        std::vector<double> at;
        for (size_t i = 1; i < s.size(); ++i) {
            if (!(s[i - 1] < 0 && s[i] >= 0)) continue;
            at.push_back((double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1])) * 1000.0 / RATE);
        }
        return at;
    }
    // The crossings in [from, to) ms, as a pitch.
    static double hz_between(const std::vector<double>& at, double from, double to) {
        double first = -1, last = -1;
        int periods = -1;
        for (double t : at) {
            if (t < from || t >= to) continue;
            if (first < 0) first = t;
            last = t;
            ++periods;
        }
        return periods < 1 ? 0 : periods * 1000.0 / (last - first);
    }
    static double next_tick_ms(double ms) { return std::ceil(ms / TICK_MS) * TICK_MS; }
};

struct DivisorCase {
    uint16_t hz;
    uint16_t divisor;
};

TEST_F(SoundTest, TheDivisorIsTheTimersClockOverThePitch) {
    const DivisorCase cases[] = {{440, 2712}, {1000, 1193}, {1047, 1140}, {20000, 60}, {19, 62799}, {18, 0}, {0, 0}};
    for (const DivisorCase& c : cases) EXPECT_EQ(snd_divisor(c.hz), c.divisor) << c.hz;
}

// A note of n ticks sounds from the tick after the call for n ticks.
TEST_F(SoundTest, ANoteStartsAtTheNextTickAndLastsItsTicks) {
    for (uint8_t ticks : {uint8_t(1), uint8_t(2), uint8_t(5)}) {
        TearDown();
        SetUp();
        snd_install();
        pc_wait_us(75'000);  // into the second tick
        const double called = double(pc_clock_us()) / 1000.0;
        snd_tone(1000, ticks);
        EXPECT_EQ(snd_busy(), 1);
        pc_wait_us(uint64_t((ticks + 2) * TICK_MS * 1000));
        EXPECT_EQ(snd_busy(), 0);
        std::vector<double> at = crossings_ms(take_all());
        ASSERT_FALSE(at.empty()) << int(ticks);
        const double start = next_tick_ms(called);
        EXPECT_NEAR(at.front(), start, 1.2) << int(ticks);  // one period of 1 kHz at most
        EXPECT_NEAR(at.back(), start + ticks * TICK_MS, 1.2) << int(ticks);
        EXPECT_NEAR(hz_between(at, 0, 1e9), 1000.15, 1.0) << int(ticks);
    }
}

TEST_F(SoundTest, ATunePlaysItsNotesAndRestsInTurn) {
    snd_install();
    pc_wait_us(10'000);
    const SndNote tune[] = {{523, 2}, {0, 1}, {784, 3}, {1568, 1}};
    snd_play(tune, 4);
    const double start = next_tick_ms(double(pc_clock_us()) / 1000.0);
    pc_wait_us(uint64_t(9 * TICK_MS * 1000));
    std::vector<double> at = crossings_ms(take_all());
    const double t = TICK_MS;
    EXPECT_NEAR(hz_between(at, start, start + 2 * t), 523.0, 1.5);
    EXPECT_EQ(hz_between(at, start + 2 * t + 2, start + 3 * t - 1), 0);  // the rest
    EXPECT_NEAR(hz_between(at, start + 3 * t, start + 6 * t), 784.0, 2.0);
    EXPECT_NEAR(hz_between(at, start + 6 * t, start + 7 * t), 1568.0, 4.0);
    EXPECT_TRUE(hz_between(at, start + 7 * t + 1, 1e9) == 0);
}

// A new tune takes over at the next tick; stop and remove silence at once.
TEST_F(SoundTest, ANewTuneTakesOverAndStopSilencesAtOnce) {
    snd_install();
    snd_tone(440, 10);
    pc_wait_us(150'000);
    snd_tone(880, 10);
    pc_wait_us(150'000);
    const double stopped = double(pc_clock_us()) / 1000.0;
    snd_stop();
    PcSpeakerState st;
    pc_speaker_state(&st);
    EXPECT_FALSE(st.sounding);
    pc_wait_us(100'000);
    std::vector<double> at = crossings_ms(take_all());
    const double changed = next_tick_ms(150.0 + 0.1);
    EXPECT_NEAR(hz_between(at, 60, changed - 1), 440.0, 1.0);
    EXPECT_NEAR(hz_between(at, changed + 1, stopped), 880.0, 2.0);
    EXPECT_LE(at.back(), stopped + 0.01);

    snd_tone(440, 50);
    pc_wait_us(100'000);
    snd_remove();
    pc_speaker_state(&st);
    EXPECT_FALSE(st.sounding);
}

// The handler chains to the one it found, and goes back out of the way.
TEST_F(SoundTest, TheHandlerChainsAndIsRemoved) {
    pc_set_vector(0x1C, counting_handler);
    chained_ticks = 0;
    snd_install();
    snd_install();  // a second install must not chain to itself
    EXPECT_EQ(pc_get_vector(0x1C), snd_tick);
    pc_wait_us(uint64_t(10 * TICK_MS * 1000) + 1000);
    EXPECT_EQ(chained_ticks, 10);
    snd_remove();
    EXPECT_EQ(pc_get_vector(0x1C), counting_handler);
}

// With nothing to play the handler reaches no port: a silent program's
// timing is what it was without it.
TEST_F(SoundTest, WithNothingToPlayTheHandlerTouchesNoPort) {
    snd_install();
    snd_tone(1000, 1);
    pc_wait_us(uint64_t(3 * TICK_MS * 1000));  // played out
    pc_port_log_start(64);
    pc_wait_us(uint64_t(10 * TICK_MS * 1000));
    int speaker_accesses = 0;
    for (uint32_t i = 0; i < pc_port_log_count(); ++i) {
        uint16_t p = pc_port_log()[i].port;
        speaker_accesses += p == PC_PIT_CHANNEL2_PORT || p == PC_PIT_CONTROL_PORT || p == PC_SYSTEM_CONTROL_PORT;
    }
    pc_port_log_stop();
    EXPECT_EQ(speaker_accesses, 0);
}

}  // namespace
