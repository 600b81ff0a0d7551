// The game heard through --wav: each strike that scores sounds its two
// notes at their pitch and length, the last seconds of the clock beep and
// the end plays its tune; a game without strikes has only the clock's
// sounds. The sound changes no frame: with --wav, --mute or neither, every
// frame file is the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/window_run.h"

namespace {

constexpr double TICK_S = 65536.0 / 1193182.0;
constexpr double STRIKE_LOW_HZ = 1193182.0 / 1140;   // 1047 Hz asked for
constexpr double STRIKE_HIGH_HZ = 1193182.0 / 761;   // 1568 Hz
constexpr double COUNTDOWN_HZ = 1193182.0 / 1356;    // 880 Hz
constexpr double END_FIRST_HZ = 1193182.0 / 1522;    // 784 Hz
constexpr double MISS_EARLY_HZ = 1193182.0 / 4058;   // 294 Hz
constexpr double MISS_LATE_HZ = 1193182.0 / 6088;    // 196 Hz
// The longest stall of the window's sound device a note is mended over.
constexpr double STALL_MOST_S = 0.1;
// A sample this far from zero is sound, not the cone settling.
constexpr int LOUD = 1000;

struct Wav {
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};

uint32_t le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

// A PCM file of the one layout --wav writes; false on anything else.
// Raw samples as SDL's file output writes them (16-bit, little-endian).
Wav raw_read(const std::string& path) {
    Wav w;
    w.rate = 44100;
    std::string b;
    if (!file_read(path, &b)) return w;
    w.samples.resize(b.size() / 2);
    for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = int16_t(le(b, 2 * i, 2));
    return w;
}

bool wav_read(const std::string& path, Wav* out) {
    std::string b;
    if (!file_read(path, &b) || b.size() < 44) return false;
    if (b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 || b.compare(36, 4, "data") != 0) return false;
    if (le(b, 4, 4) != b.size() - 8 || le(b, 40, 4) != b.size() - 44) return false;
    if (le(b, 20, 2) != 1 || le(b, 22, 2) != 1 || le(b, 34, 2) != 16 || le(b, 28, 4) != le(b, 24, 4) * 2) return false;
    out->rate = le(b, 24, 4);
    out->samples.resize((b.size() - 44) / 2);
    for (size_t i = 0; i < out->samples.size(); ++i) out->samples[i] = int16_t(le(b, 44 + 2 * i, 2));
    return true;
}

// A stretch of sound: the times the wave rises through +LOUD (a square
// wave's rising edges; the cone settling after a tone never gets there),
// with no gap longer than 20 ms.
struct Burst {
    std::vector<double> rises;  // seconds
    double start() const { return rises.front(); }
    double length() const { return rises.back() - rises.front(); }
    // The pitch from the rises in [from, to) seconds into the burst.
    double hz(double from, double to) const {
        double first = -1, last = -1;
        int periods = -1;
        for (double t : rises) {
            if (t - start() < from || t - start() >= to) continue;
            if (first < 0) first = t;
            last = t;
            ++periods;
        }
        return periods < 1 ? 0 : periods / (last - first);
    }
};

std::vector<Burst> bursts_of(const Wav& w) {
    std::vector<Burst> out;
    for (size_t i = 1; i < w.samples.size(); ++i) {
        const int v = w.samples[i], before = w.samples[i - 1];
        if (!(before <= LOUD && v > LOUD)) continue;
        const double t = (double(i - 1) + double(LOUD - before) / double(v - before)) / w.rate;
        if (out.empty() || t - out.back().rises.back() > 0.02) out.emplace_back();
        out.back().rises.push_back(t);
    }
    return out;
}

bool near_hz(double measured, double expected) { return std::fabs(measured - expected) < expected * 0.005; }

// The notes of the bursts: runs of like periods (each within a tenth of the
// run's first), so that a point is two notes and a miss right before or
// after it is a note of its own. The odd period where one note gives way to
// the next belongs to neither.
std::vector<Burst> notes_of(const Wav& w) {
    std::vector<Burst> out;
    for (const Burst& b : bursts_of(w)) {
        size_t first = 1;  // the run's first period ends at rise first
        for (size_t i = 1; i <= b.rises.size(); ++i) {
            const double run = b.rises[first] - b.rises[first - 1];
            if (i < b.rises.size() && std::fabs(b.rises[i] - b.rises[i - 1] - run) <= run * 0.1) continue;
            if (i - first >= 3) {
                Burst note{{b.rises.begin() + long(first - 1), b.rises.begin() + long(i)}};
                // A note broken by a stall of the sound device (the window's
                // output on a loaded machine) is one note still: two notes of
                // one pitch in a row are never this close otherwise (a
                // point's two notes differ, and a miss waits for silence).
                if (!out.empty() && std::fabs(note.hz(0, 1) - out.back().hz(0, 1)) < note.hz(0, 1) * 0.01 &&
                    note.start() - out.back().rises.back() < STALL_MOST_S)
                    out.back().rises.insert(out.back().rises.end(), note.rises.begin(), note.rises.end());
                else
                    out.push_back(note);
            }
            first = i;
        }
    }
    return out;
}

// The frame files of a run, by name, byte for byte.
std::map<std::string, std::string> frame_files(const GameRun& r) {
    std::map<std::string, std::string> files;
    for (unsigned long long n : frame_numbers(r.dir + "/frames")) {
        std::string bytes;
        EXPECT_TRUE(file_read(frame_path(r.dir + "/frames", n), &bytes));
        files[std::to_string(n)] = bytes;
    }
    return files;
}

class SoundE2eTest : public GameE2eTest {
protected:
    GameRun heard(const std::string& keys, std::vector<std::string> args, bool frames) {
        GameRunSetup s;
        s.keys = keys;
        s.args = std::move(args);
        s.frames = frames;
        return run(s);
    }
    static std::string strikes() { return key_line(1000, "tap", "Space") + key_line(1500, "down", "KP5"); }
};

// Every scoring strike is two notes of a tick each, one right after the
// other; the clock gives five beeps of one tick a second apart, and the end
// its tune. The key held all game also lands on holes whose target is not
// up: low notes of a tick, the higher for a target still rising.
TEST_F(SoundE2eTest, StrikesThatScoreSoundAtTheirPitchAndLength) {
    GameRun r = heard(strikes(), {"--wav", "game.wav"}, false);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    Wav w;
    ASSERT_TRUE(wav_read(r.dir + "/game.wav", &w));
    EXPECT_EQ(w.rate, 44100u);
    const std::vector<Burst> notes = notes_of(w);
    int strike_sounds = 0, countdown = 0, ends = 0, early = 0, late = 0;
    std::vector<double> beeps;
    for (size_t i = 0; i < notes.size(); ++i) {
        const Burst& b = notes[i];
        const double hz = b.hz(0, 1);
        if (near_hz(hz, STRIKE_LOW_HZ)) {
            ++strike_sounds;
            ASSERT_LT(i + 1, notes.size());
            const Burst& second = notes[i + 1];
            EXPECT_TRUE(near_hz(second.hz(0, 1), STRIKE_HIGH_HZ)) << b.start();
            // Two ticks from the first rise to the last, less a period of the second note.
            EXPECT_NEAR(second.rises.back() - b.start(), 2 * TICK_S - 1 / STRIKE_HIGH_HZ, 0.0015) << b.start();
            ++i;
        } else if (near_hz(hz, COUNTDOWN_HZ)) {
            ++countdown;
            beeps.push_back(b.start());
            EXPECT_NEAR(b.length(), TICK_S - 1 / COUNTDOWN_HZ, 0.0015) << b.start();
        } else if (near_hz(hz, MISS_EARLY_HZ) || near_hz(hz, MISS_LATE_HZ)) {
            (near_hz(hz, MISS_EARLY_HZ) ? early : late) += 1;
            // A tick, give or take where the low note's periods fall in it.
            EXPECT_GE(b.length(), TICK_S - 1 / hz - 0.0015) << b.start();
            EXPECT_LE(b.length(), TICK_S + 0.0015) << b.start();
        } else if (near_hz(hz, END_FIRST_HZ)) {
            ++ends;
            ASSERT_LT(i + 2, notes.size());
            EXPECT_NEAR(notes[i + 2].rises.back() - b.start(), 5 * TICK_S, 0.005) << b.start();
            i += 2;  // the tune's other two notes
        } else {
            ADD_FAILURE() << "a sound of " << hz << " Hz at " << b.start() << " s";
        }
    }
    EXPECT_GT(strike_sounds, 10);
    EXPECT_EQ(r.out, score_box(strike_sounds));  // one sound for each point
    EXPECT_GT(early, 3);
    EXPECT_GT(late, 3);
    // A strike in the last seconds takes a beep's place.
    EXPECT_GE(countdown, 3);
    EXPECT_LE(countdown, 5);
    for (size_t i = 1; i < beeps.size(); ++i) {
        const double apart = beeps[i] - beeps[i - 1];
        EXPECT_NEAR(apart, std::round(apart), TICK_S + 0.002);  // whole seconds
    }
    EXPECT_EQ(ends, 1);
    ASSERT_FALSE(beeps.empty());
    EXPECT_GT(beeps.front(), 55.0);  // the last seconds of a game that began near 2 s
}

TEST_F(SoundE2eTest, WithoutStrikesOnlyTheClockIsHeard) {
    GameRun r = heard(key_line(1000, "tap", "Space"), {"--wav", "quiet.wav"}, false);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, score_box(0));
    Wav w;
    ASSERT_TRUE(wav_read(r.dir + "/quiet.wav", &w));
    const std::vector<Burst> bursts = bursts_of(w);
    ASSERT_EQ(bursts.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(near_hz(bursts[size_t(i)].hz(0, 1), COUNTDOWN_HZ)) << i;
    EXPECT_TRUE(near_hz(bursts[5].hz(0, TICK_S - 0.002), END_FIRST_HZ));
    // Before the countdown, nothing loud at all.
    for (size_t i = 0; i < size_t(bursts[0].start() * w.rate) - 10; ++i) ASSERT_LT(std::abs(w.samples[i]), LOUD) << i;
    // The file lasts as long as the run did: to the end of the tune at least.
    EXPECT_GT(double(w.samples.size()) / w.rate, bursts[5].start() + 5 * TICK_S);
}

// Sound or none, muted or not: the same frames, file for file.
TEST_F(SoundE2eTest, FramesAreTheSameWithAndWithoutSound) {
    const std::vector<std::string> every = {"--frame-every", "9"};
    GameRun plain = heard(strikes(), every, true);
    std::vector<std::string> wav = every, mute = every;
    wav.insert(wav.end(), {"--wav", "game.wav"});
    mute.insert(mute.end(), {"--mute", "--wav", "game.wav"});
    GameRun with_wav = heard(strikes(), wav, true);
    GameRun muted = heard(strikes(), mute, true);
    for (const GameRun* r : {&plain, &with_wav, &muted}) ASSERT_EQ(r->exit_status, 0) << r->err;
    const auto frames = frame_files(plain);
    EXPECT_GT(frames.size(), 400u);
    EXPECT_TRUE(frames == frame_files(with_wav));
    EXPECT_TRUE(frames == frame_files(muted));
    EXPECT_EQ(plain.out, with_wav.out);
    EXPECT_EQ(plain.out, muted.out);
    std::string a, b;
    ASSERT_TRUE(file_read(with_wav.dir + "/game.wav", &a));
    ASSERT_TRUE(file_read(muted.dir + "/game.wav", &b));
    EXPECT_TRUE(a == b) << "muting changed what the speaker played";
}

// One that cannot be made stops the run before it starts; one that cannot
// be written (a full disk) is reported as the run ends, with status 4.
TEST_F(SoundE2eTest, AWavFileThatCannotBeMadeOrWrittenIsReported) {
    GameRun r = heard(strikes(), {"--wav", "no/such/folder/x.wav"}, false);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_NE(r.err.find("cannot create the WAV file"), std::string::npos) << r.err;
    if (!have_program("test") || std::system("test -w /dev/full") != 0) GTEST_SKIP() << "no /dev/full";
    GameRun full = heard(key_line(1000, "tap", "Space") + key_line(3000, "tap", "Esc"), {"--wav", "/dev/full"}, false);
    EXPECT_EQ(full.exit_status, 4);
    EXPECT_NE(full.err.find("cannot write the WAV file"), std::string::npos) << full.err;
    EXPECT_EQ(full.out, score_box(0));  // the game itself ended as it would
}

// The window plays the speaker through its sound device (here SDL's file
// output, which keeps what it was given); M turns the sound off and the
// title bar says so; --mute starts it off. M comes a while after the last
// point, so that a loaded machine's device has played all it was given:
// muting drops what still waits for it. The game is the fixed one and
// the player keeps to the machine's clock, so a slow run still holds KP5
// over the same refreshes: from 2 s to 9 s, where this game raises targets
// at 5.
const char* const WINDOW_PLAYER = R"(
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=heard.raw
start "$@"
xdotool getwindowname "$win" >title_before.txt
at 140
xdotool keydown KP_5
at 630
xdotool keyup KP_5
at 665
sleep 1
press m 0.1
sleep 0.3
xdotool getwindowname "$win" >title_after.txt
press Escape 0.2
sleep 2
press Escape 0.2
wait_end 20
echo $ended >status.txt
)";

TEST_F(SoundE2eTest, TheWindowPlaysTheSpeakerAndMMutesIt) {
    if (!can_run_window()) GTEST_SKIP() << "needs Xvfb and xdotool";
    for (bool start_muted : {false, true}) {
        std::string dir = new_dir();
        ASSERT_TRUE(file_write(dir + "/keys.txt", WINDOW_FIXED_START));
        const std::string player = std::string(WINDOW_MACHINE_CLOCK) + WINDOW_PLAYER;
        const std::string args = std::string("--epoch ") + WINDOW_FIXED_EPOCH +
                                 " --keys keys.txt --frames frames --frame-every 7" + (start_muted ? " --mute" : "");
        ASSERT_EQ(run_window_player(dir, player, args), "0\n") << start_muted;
        std::string before, after, out;
        ASSERT_TRUE(file_read(dir + "/title_before.txt", &before));
        ASSERT_TRUE(file_read(dir + "/title_after.txt", &after));
        ASSERT_TRUE(file_read(dir + "/stdout.txt", &out));
        int strikes = 0;
        for (const Burst& b : notes_of(raw_read(dir + "/heard.raw"))) {
            if (near_hz(b.hz(0, 1), STRIKE_LOW_HZ)) ++strikes;
        }
        if (start_muted) {
            EXPECT_NE(before.find("[sound off, M turns it on]"), std::string::npos) << before;
            EXPECT_NE(after.find("[sound on, M turns it off]"), std::string::npos) << after;
            EXPECT_EQ(strikes, 0);  // nothing heard while muted, and nothing scored after
        } else {
            EXPECT_NE(before.find("[sound on, M turns it off]"), std::string::npos) << before;
            EXPECT_NE(after.find("[sound off, M turns it on]"), std::string::npos) << after;
            ASSERT_NE(out.find("|______|"), std::string::npos) << out;
            int score = -1;
            ASSERT_EQ(std::sscanf(out.c_str(), "\n________\n|      |\n| %d  |", &score), 1) << out;
            EXPECT_GT(score, 0);
            // Every point is heard, but for one whose notes a stalled sound
            // device lost: on a loaded machine the window drops what waits
            // past a quarter second (host/window/window_audio.cpp).
            EXPECT_GE(strikes, score - 1) << "the points heard in the window";
            EXPECT_LE(strikes, score) << "a sound heard as a point that was none";
            EXPECT_GT(strikes, 0);
        }
    }
}

}  // namespace
