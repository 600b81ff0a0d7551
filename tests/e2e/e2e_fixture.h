// End-to-end runs of the game program, with the game's art at hand to read
// its frames.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/game_frames.h"
#include "tests/e2e/game_process.h"
#include "tests/support/machine_fixture.h"

// The nine holes as the game lays them out (front picture's top-left), with
// the key names of the key scripts.
struct HoleSpot {
    int x, y;
    const char* key;
};
constexpr HoleSpot hole_spots[9] = {
    {54, 109, "KP7"}, {105, 109, "KP8"}, {154, 108, "KP9"},
    {67, 136, "KP4"}, {118, 136, "KP5"}, {167, 135, "KP6"},
    {77, 166, "KP1"}, {128, 166, "KP2"}, {177, 165, "KP3"},
};

// Sprite roles in "bumtor.spr".
constexpr int SPRITE_STRIKE_LAST = 0, SPRITE_STRIKE_MIDDLE = 1, SPRITE_STRIKE_FIRST = 2;
constexpr int SPRITE_TARGET = 12, SPRITE_TARGET_HIT = 13, SPRITE_TARGET_SINKING = 14;
constexpr int SPRITE_DIGIT = 15, SPRITE_FIGURE_FALL = 29;

// Where the numbers are drawn: right edges and rows.
constexpr int BEST_RIGHT = 181, BEST_ROW = 39;
constexpr int SCORE_RIGHT = 181, SCORE_ROW = 55;
constexpr int CLOCK_RIGHT = 172, CLOCK_ROW = 71;

class GameE2eTest : public MachineTest {
protected:
    static void SetUpTestSuite();
    void TearDown() override;

    GameRun run(const GameRunSetup& setup);
    GameRun run_in(const std::string& dir, const GameRunSetup& setup);
    std::string new_dir();
    // Picture number n of a run's frames; fails the test when it is missing.
    Picture picture(const GameRun& r, unsigned long long n);
    std::vector<unsigned long long> pictures(const GameRun& r);

    static GameArt art;

private:
    std::vector<std::string> dirs_;
};

// The picture number of each frame of play, in order: pictures from the
// first that shows the clock at 60 to the last that shows the clock at all.
std::vector<unsigned long long> play_pictures(const GameArt& art, const std::string& frames_dir);
// Key script line helpers.
std::string key_line(unsigned long long ms, const char* action, const char* key);
