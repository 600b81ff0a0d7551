// Whole games with a small far heap (--heap-kb): the game plays to its end
// with the pictures there was memory for, and the score and the best score
// come out as with all the memory in the world. Where the heap holds every
// sprite but not the background, each sprite is drawn right and the
// background's place is black; where it holds some sprites only, what shows
// is black or the sprites' own colours (a missing hole front lets the target
// behind it show), never bytes of another kind.
#include <set>

#include "tests/e2e/e2e_fixture.h"

namespace {

constexpr int STORED_BEST = 7;

GameRunSetup whole_game(uint32_t heap_kb) {
    GameRunSetup s;
    s.keys = key_line(1000, "tap", "Space") + key_line(1500, "down", "KP5");
    s.frames = true;
    s.args = {"--frame-every", "40", "--heap-kb", std::to_string(heap_kb)};
    return s;
}

enum class Fits {
    everything,       // the very frames of a full heap
    every_sprite,     // the same, black where the background would be
    some_sprites,     // black or the sprites' colours where pictures are missing
};

struct HeapCase {
    uint32_t kb;
    Fits fits;
};

void PrintTo(const HeapCase& c, std::ostream* os) { *os << c.kb << " KiB"; }

class SmallHeapTest : public GameE2eTest, public ::testing::WithParamInterface<HeapCase> {
protected:
    static void SetUpTestSuite() {
        GameE2eTest::SetUpTestSuite();
        reference_dir_ = game_dir_create();
        file_write(reference_dir_ + "/hiscore.dat", std::string(1, char(STORED_BEST)));
        reference_ = game_run_in(reference_dir_, whole_game(448));
    }
    static void TearDownTestSuite() { game_dir_cleanup(reference_dir_); }

    static std::string reference_dir_;
    static GameRun reference_;
};

std::string SmallHeapTest::reference_dir_;
GameRun SmallHeapTest::reference_;

TEST_P(SmallHeapTest, PlaysWithWhatFitsAndDrawsItRight) {
    const HeapCase& c = GetParam();
    ASSERT_EQ(reference_.exit_status, 0) << reference_.err;
    std::string dir = new_dir();
    ASSERT_TRUE(file_write(dir + "/hiscore.dat", std::string(1, char(STORED_BEST))));
    GameRun r = run_in(dir, whole_game(c.kb));
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, reference_.out);
    std::string best, reference_best;
    ASSERT_TRUE(file_read(dir + "/hiscore.dat", &best));
    ASSERT_TRUE(file_read(reference_dir_ + "/hiscore.dat", &reference_best));
    EXPECT_EQ(best, reference_best);
    EXPECT_GT(uint8_t(best[0]), STORED_BEST);

    std::vector<unsigned long long> shots = frame_numbers(reference_dir_ + "/frames");
    ASSERT_GT(shots.size(), 50u);
    ASSERT_EQ(pictures(r), shots);
    std::set<uint32_t> sprite_colours = {0};
    for (const ArtPicture& a : art.sprites)
        for (uint8_t i : a.px) sprite_colours.insert(art.rgb[i]);
    int differing = 0;
    for (unsigned long long n : shots) {
        Picture want = picture(reference_, n), got = picture(r, n);
        ASSERT_EQ(got.rgb.size(), want.rgb.size());
        for (size_t i = 0; i < got.rgb.size(); ++i) {
            if (got.rgb[i] == want.rgb[i]) continue;
            ++differing;
            ASSERT_NE(c.fits, Fits::everything) << "picture " << n << " pixel " << i;
            if (c.fits == Fits::every_sprite) {
                ASSERT_EQ(got.rgb[i], 0u) << "picture " << n << " pixel " << i << ": neither drawn right nor black";
            } else {
                ASSERT_TRUE(sprite_colours.count(got.rgb[i])) << "picture " << n << " pixel " << i;
            }
        }
    }
    if (c.fits != Fits::everything) {
        EXPECT_GT(differing, 0);  // some picture did go without
    }
}

INSTANTIATE_TEST_SUITE_P(Heaps, SmallHeapTest,
                         ::testing::Values(HeapCase{0, Fits::some_sprites}, HeapCase{48, Fits::some_sprites},
                                           HeapCase{80, Fits::some_sprites}, HeapCase{100, Fits::every_sprite},
                                           HeapCase{130, Fits::every_sprite}, HeapCase{160, Fits::everything}),
                         [](const ::testing::TestParamInfo<HeapCase>& i) {
                             return std::to_string(i.param.kb) + "_kib";
                         });

}  // namespace
