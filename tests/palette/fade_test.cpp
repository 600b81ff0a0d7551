/*
 * Checks scaling, blending and the stepped fades built on levels from 0 to 255. The single-step
 * tests compare the DAC, and often pal_work, with values worked out by hand, which fixes the
 * direction of rounding. The fade tests then follow the whole sequence through the port log or the
 * count of DAC bytes, so a skipped, doubled or missing level shows up as well as a wrong final
 * palette. In these tests pal_current is the source a fade reads and is expected to survive it.
 */
#include "tests/palette/palette_fixture.h"

namespace {

using FadeTest = PaletteTest;

Palette filled(uint8_t v) {
    Palette p;
    std::memset(p.rgb, v, sizeof p.rgb);
    return p;
}

TEST_F(FadeTest, ScaleAtTheEndsShowsBlackAndTheCurrentPalette) {
    pal_current = distinct_palette(1);
    pal_work = distinct_palette(2);
    // Level 0 also blacks out pal_work, so the full-level call after it can only get its colours
    // back from pal_current.
    pal_scale_range(0, 255, 0);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, filled(0).rgb, 768));
    EXPECT_EQ(0, std::memcmp(pal_work.rgb, filled(0).rgb, 768));
    pal_scale_range(0, 255, 255);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, pal_current.rgb, 768));
    EXPECT_EQ(0, std::memcmp(pal_work.rgb, pal_current.rgb, 768));
}

TEST_F(FadeTest, ScaleRoundsEveryComponentDown) {
    struct Case {
        uint8_t level, component, expected;
    };
    // The result is component x level / 255 with the fraction dropped: 63 x 128 / 255 is 31.6 and
    // gives 31, and 1 x 254 / 255 gives 0. Only level 255 keeps a component of 1, while 5 x 51 /
    // 255 is exactly 1.
    const Case cases[] = {{128, 63, 31}, {254, 63, 62}, {128, 1, 0}, {254, 1, 0}, {255, 1, 1}, {51, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.level) << " " << int(c.component));
        pal_current = filled(c.component);
        pal_scale_range(0, 255, c.level);
        EXPECT_EQ(0, std::memcmp(dac_now().rgb, filled(c.expected).rgb, 768));
        EXPECT_EQ(0, std::memcmp(pal_work.rgb, filled(c.expected).rgb, 768));
    }
}

TEST_F(FadeTest, ScaleOfARangeTouchesThatRangeOnly) {
    Palette shown = distinct_palette(3);
    pal_dac_write_all(&shown);
    pal_current = filled(63);
    pal_work = distinct_palette(4);
    Palette work = pal_work;
    pal_scale_range(100, 109, 128);
    Palette dac = dac_now();
    for (int i = 0; i < 768; ++i) {
        // Entries 100 to 109 are bytes 300 to 329. Outside them the DAC and pal_work must each
        // keep their own earlier pattern, which is why the two were filled from different seeds.
        bool inside = i >= 300 && i < 330;
        ASSERT_EQ(dac.rgb[i], inside ? 31 : shown.rgb[i]) << i;
        ASSERT_EQ(pal_work.rgb[i], inside ? 31 : work.rgb[i]) << i;
    }
    for (uint8_t v : pal_current.rgb) ASSERT_EQ(v, 63);
}

// The levels a fade shows, read back from the DAC transfers of one entry
// holding 63, 51 and 0: 63 x level / 255 tells consecutive levels apart at
// every step used here.
std::vector<std::vector<uint8_t>> shown_for_levels(const std::vector<int>& levels) {
    std::vector<std::vector<uint8_t>> out;
    for (int level : levels) out.push_back({uint8_t(63 * level / 255), uint8_t(51 * level / 255), 0});
    return out;
}

std::vector<std::vector<uint8_t>> logged_entry_colours(uint8_t entry) {
    std::vector<std::vector<uint8_t>> out;
    for (const DacTransfer& t : logged_dac_writes()) {
        EXPECT_EQ(t.first, entry);
        out.push_back(t.bytes);
    }
    return out;
}

// The end level is added after the loop whether or not the loop reached it. Step 10 gives 0 to 250
// in 26 levels and then 255, 27 in all; step 255 gives 0, 255 and 255 again. The level is an int
// because an 8-bit one would wrap and never pass 255.
std::vector<int> levels_up(int step) {
    std::vector<int> levels;
    for (int level = 0; level <= 255; level += step) levels.push_back(level);
    levels.push_back(255);
    return levels;
}

// Step 10 stops at 5 and then adds 0; step 5 lands on 0 by itself, so 0 comes twice. The level
// must be signed for the loop to end.
std::vector<int> levels_down(int step) {
    std::vector<int> levels;
    for (int level = 255; level >= 0; level -= step) levels.push_back(level);
    levels.push_back(0);
    return levels;
}

TEST_F(FadeTest, FadeInAndOutShowEachLevelOnce) {
    struct Case {
        bool in;
        uint8_t step;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {true, 10, levels_up(10)},  {false, 10, levels_down(10)},
        {true, 255, {0, 255, 255}}, {false, 255, {255, 0, 0}},
        {false, 5, levels_down(5)}, {false, 15, levels_down(15)},
        {true, 1, levels_up(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.in ? "in " : "out ") << int(c.step));
        // Fading entry 7 alone keeps each logged transfer to three bytes, which can be compared
        // directly with the list of levels.
        set_entry(&pal_current, 7, 63, 51, 0);
        start_port_log();
        c.in ? pal_fade_in(7, 7, c.step) : pal_fade_out(7, 7, c.step);
        EXPECT_EQ(logged_entry_colours(7), shown_for_levels(c.levels));
        EXPECT_EQ(entry_of(dac_now(), 7), entry_of(c.in ? pal_current : Palette{}, 7));
    }
    EXPECT_EQ(levels_up(10).size(), 27u);
    EXPECT_EQ(levels_down(5).back(), 0);
    EXPECT_EQ(levels_down(5)[levels_down(5).size() - 2], 0);
}

TEST_F(FadeTest, FullPaletteFadeInWithStepTenMakesTwentySevenTransfers) {
    pal_current = distinct_palette(5);
    uint64_t dac_writes = pc_counters()->dac_writes;
    pal_fade_in(0, 255, 10);
    EXPECT_EQ(pc_counters()->dac_writes - dac_writes, 27u * 768u);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, pal_current.rgb, 768));
    pal_fade_out(0, 255, 10);
    // The baseline is still the one from before the fade in, so this counts both fades: 27 + 27
    // transfers of 768 bytes.
    EXPECT_EQ(pc_counters()->dac_writes - dac_writes, 54u * 768u);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, filled(0).rgb, 768));
}

// A step of 0 could never reach the end of the fade: the end is shown at
// once, in a single transfer.
TEST_F(FadeTest, StepZeroShowsTheEndOfTheFadeAtOnce) {
    pal_current = distinct_palette(6);
    Palette target = distinct_palette(7);
    struct Case {
        const char* name;
        void (*fade)(const Palette*);
        Palette expected;
    };
    // The expected palettes are copied here, before a fade runs, so a fade that altered
    // pal_current would not alter what is expected of it.
    const Case cases[] = {
        {"in", [](const Palette*) { pal_fade_in(0, 255, 0); }, pal_current},
        {"out", [](const Palette*) { pal_fade_out(0, 255, 0); }, filled(0)},
        {"to", [](const Palette* t) { pal_fade_to(t, 0); }, target},
        {"back", [](const Palette* t) { pal_fade_back(t, 0); }, pal_current},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t dac_writes = pc_counters()->dac_writes;
        c.fade(&target);
        EXPECT_EQ(pc_counters()->dac_writes - dac_writes, 768u);
        EXPECT_EQ(0, std::memcmp(dac_now().rgb, c.expected.rgb, 768));
    }
}

TEST_F(FadeTest, BlendRoundsTowardTheStartColour) {
    struct Case {
        uint8_t from, to, level, expected;
    };
    // The change (to - from) x level / 255 is cut toward zero before it is added to from. From 63
    // to 0 at 128 the change is -31.6, cut to -31, giving 32; from 0 to 63 it is 31. A difference
    // of 1 therefore stays at the start colour until level 255.
    const Case cases[] = {
        {63, 0, 128, 32}, {0, 63, 128, 31}, {63, 0, 0, 63}, {63, 0, 255, 0},
        {0, 63, 255, 63}, {10, 11, 254, 10}, {11, 10, 254, 11}, {20, 20, 77, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << "->" << int(c.to) << " at " << int(c.level));
        Palette from = filled(c.from), to = filled(c.to);
        pal_blend(&from, &to, c.level);
        EXPECT_EQ(0, std::memcmp(dac_now().rgb, filled(c.expected).rgb, 768));
        EXPECT_EQ(0, std::memcmp(pal_work.rgb, filled(c.expected).rgb, 768));
    }
}

TEST_F(FadeTest, BlendAtTheEndsShowsEitherPaletteExactly) {
    Palette from = distinct_palette(8), to = distinct_palette(9);
    pal_blend(&from, &to, 0);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, from.rgb, 768));
    pal_blend(&from, &to, 255);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, to.rgb, 768));
}

TEST_F(FadeTest, CrossFadesEndOnTheirTargetAndKeepTheCurrentPalette) {
    Palette start = distinct_palette(10);
    pal_current = start;
    Palette target = distinct_palette(11);
    uint64_t dac_writes = pc_counters()->dac_writes;
    pal_fade_to(&target, 10);
    EXPECT_EQ(pc_counters()->dac_writes - dac_writes, 27u * 768u);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, target.rgb, 768));
    // The way back starts from target at level 255 and falls to pal_current at level 0, so the
    // same two palettes serve both directions.
    pal_fade_back(&target, 10);
    EXPECT_EQ(0, std::memcmp(dac_now().rgb, start.rgb, 768));
    EXPECT_EQ(0, std::memcmp(pal_current.rgb, start.rgb, 768));
}

TEST_F(FadeTest, CrossFadeShowsEachBlendOnce) {
    set_entry(&pal_current, 0, 63, 0, 20);
    Palette target{};
    set_entry(&target, 0, 0, 63, 20);
    start_port_log();
    pal_fade_back(&target, 85);
    std::vector<DacTransfer> writes = logged_dac_writes();
    ASSERT_EQ(writes.size(), 5u);  // 255, 170, 85, 0 and the final 0
    // Level 170 moves each component by 63 x 170 / 255 = 42, so red is 63 - 42 = 21 and green 42;
    // level 85 moves them by 21. Blue is 20 in both palettes and must not waver. Step 85 divides
    // 255 evenly, so the loop reaches 0 and the closing transfer repeats it.
    const uint8_t expected[5][3] = {{0, 63, 20}, {21, 42, 20}, {42, 21, 20}, {63, 0, 20}, {63, 0, 20}};
    for (int k = 0; k < 5; ++k) {
        ASSERT_EQ(writes[k].bytes.size(), 768u);
        EXPECT_EQ(std::vector<uint8_t>(writes[k].bytes.begin(), writes[k].bytes.begin() + 3),
                  std::vector<uint8_t>(expected[k], expected[k] + 3))
            << k;
    }
}

}  // namespace
