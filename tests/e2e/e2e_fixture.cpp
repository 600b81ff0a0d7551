/*
 * Ties the end-to-end tests to the run and frame helpers. The suite's set-up powers on a PC inside
 * the test process and loads the art once for all its tests, while the game itself runs elsewhere
 * and is judged by the files it leaves. Directories handed out during a test are recorded and
 * removed when it ends, so its frames must be read before then.
 */
#include "tests/e2e/e2e_fixture.h"

#include <cstdio>

GameArt GameE2eTest::art;

void GameE2eTest::SetUpTestSuite() {
    pc_set_host(nullptr);
    pc_power_on(PcConfig{});
    ASSERT_TRUE(game_art_load(&art)) << "the game's data files in " << GAME_DATA_DIR;
}

void GameE2eTest::TearDown() {
    for (const std::string& d : dirs_) game_dir_cleanup(d);
}

std::string GameE2eTest::new_dir() {
    std::string d = game_dir_create();
    EXPECT_FALSE(d.empty());
    // Recorded even when creation failed: game_dir_cleanup ignores an empty name.
    dirs_.push_back(d);
    return d;
}

GameRun GameE2eTest::run_in(const std::string& dir, const GameRunSetup& setup) {
    return game_run_in(dir, setup);
}

GameRun GameE2eTest::run(const GameRunSetup& setup) { return run_in(new_dir(), setup); }

Picture GameE2eTest::picture(const GameRun& r, unsigned long long n) {
    Picture p;
    EXPECT_TRUE(picture_read(frame_path(r.dir + "/frames", n), &p)) << "picture " << n;
    return p;
}

std::vector<unsigned long long> GameE2eTest::pictures(const GameRun& r) {
    return frame_numbers(r.dir + "/frames");
}

std::vector<unsigned long long> play_pictures(const GameArt& art, const std::string& frames_dir) {
    // A strike or a target may hide the clock for a moment; play runs from
    // the first picture with the clock at 60 to the last with any clock.
    std::vector<unsigned long long> all = frame_numbers(frames_dir);
    size_t first = all.size(), last = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        Picture p;
        if (!picture_read(frame_path(frames_dir, all[i]), &p)) continue;
        int clock = number_seen(art, p, CLOCK_RIGHT, CLOCK_ROW, 2);
        if (first == all.size() && clock == 60) first = i;
        // Pictures without a clock do not move last, so a gap inside play is kept: clocks 60,
        // none, 59, none give the first three pictures.
        if (first < all.size() && clock >= 0) last = i;
    }
    if (first == all.size()) return {};
    return std::vector<unsigned long long>(all.begin() + long(first), all.begin() + long(last) + 1);
}

std::string key_line(unsigned long long ms, const char* action, const char* key) {
    char line[64];
    std::snprintf(line, sizeof line, "%llu %s %s\n", ms, action, key);
    return line;
}
