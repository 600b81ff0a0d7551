// The nearest entry against a search of every entry, within a range and on
// ties; blend and light tables entry by entry against their colours; a heap
// with no room for a table.
#include <vector>

#include "palette/colour_table.h"
#include "tests/palette/palette_fixture.h"

namespace {

using ColourTableTest = MachineTest;

// Works out by plain arithmetic which entry each lookup should name, then compares indices.
// random_palette gives repeatable colours, and brute_nearest ranks them by distance, the
// unweighted sum of squared component differences. Because it keeps the lowest index on a tie, the
// comparison can demand the same entry and not just an equally close one.
int distance(const Palette& p, int i, int r, int g, int b) {
    const int dr = p.rgb[3 * i] - r, dg = p.rgb[3 * i + 1] - g, db = p.rgb[3 * i + 2] - b;
    return dr * dr + dg * dg + db * db;
}

int brute_nearest(const Palette& p, int r, int g, int b, int first, int last) {
    int best = first;
    for (int i = first; i <= last; ++i)
        if (distance(p, i, r, g, b) < distance(p, best, r, g, b)) best = i;
    return best;
}

Palette random_palette(uint32_t seed) {
    Palette p;
    for (uint8_t& c : p.rgb) {
        seed = seed * 1103515245u + 12345u;
        // Uses the higher bits, as the low bits of such a generator repeat quickly; the remainder
        // keeps components within 0-63.
        c = uint8_t((seed >> 16) % 64);
    }
    return p;
}

TEST_F(ColourTableTest, NearestIsTheFirstOfTheClosestEntriesInTheRange) {
    const Palette p = random_palette(4);
    uint32_t seed = 9;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int r = (seed >> 8) % 64, g = (seed >> 14) % 64, b = (seed >> 20) % 64;
        const int first = (seed >> 3) % 256, last = (seed >> 11) % 256;
        // pal_nearest gets the ends in either order, but the search needs them ascending.
        const int lo = std::min(first, last), hi = std::max(first, last);
        ASSERT_EQ(pal_nearest(&p, uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(first), uint8_t(last)),
                  brute_nearest(p, r, g, b, lo, hi))
            << r << " " << g << " " << b << " in " << first << ".." << last;
    }
    Palette ties{};
    set_entry(&ties, 7, 10, 10, 10);
    set_entry(&ties, 9, 10, 10, 10);
    EXPECT_EQ(pal_nearest(&ties, 10, 10, 10, 1, 255), 7);
    EXPECT_EQ(pal_nearest(&ties, 10, 10, 10, 8, 255), 9);
    // Without a range all entries count, and 0 is the first of the many black ones.
    EXPECT_EQ(pal_nearest(&ties, 0, 0, 0), 0);
}

TEST_F(ColourTableTest, BlendAndLightTablesHoldTheNearestOfTheirMixedColours) {
    const Palette p = random_palette(5);
    ColourTable blend{}, light{};
    ASSERT_TRUE(pal_table_alloc(&blend));
    ASSERT_TRUE(pal_table_alloc(&light));
    pal_make_blend_table(&blend, &p, 192, 16, 239);
    pal_make_light_table(&light, &p);
    // The steps of 5 and 3 below reach both 0 and 255 but skip level 128, which gets a loop of its
    // own.
    for (int a = 0; a < 256; a += 5)
        for (int b = 0; b < 256; b += 3) {
            int mixed[3], lit[3];
            for (int c = 0; c < 3; ++c) {
                // The weights 192 and 63 add up to 255, and 127 rounds to nearest: 60 over 20
                // gives (11520 + 1260 + 127) / 255 = 50.
                mixed[c] = (p.rgb[3 * a + c] * 192 + p.rgb[3 * b + c] * 63 + 127) / 255;
                const int v = p.rgb[3 * b + c];
                // Levels up to 128 scale down to black, those above move towards 63: 20 becomes 10
                // at level 64 and 42 at level 192.
                lit[c] = a <= 128 ? (v * a + 64) / 128 : v + ((63 - v) * (a - 128) + 64) / 128;
            }
            ASSERT_EQ(pal_table_entry(&blend, uint8_t(a), uint8_t(b)),
                      brute_nearest(p, mixed[0], mixed[1], mixed[2], 16, 239)) << a << " over " << b;
            ASSERT_EQ(pal_table_entry(&light, uint8_t(a), uint8_t(b)), brute_nearest(p, lit[0], lit[1], lit[2], 0, 255))
                << b << " at " << a;
        }
    // Level 128 is each colour itself (the first entry of its colour).
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(pal_table_entry(&light, 128, uint8_t(b)), brute_nearest(p, p.rgb[3 * b], p.rgb[3 * b + 1], p.rgb[3 * b + 2], 0, 255));
    pal_table_free(&blend);
    pal_table_free(&light);
    EXPECT_TRUE(pc_far_is_null(blend.rows[0]) && pc_far_is_null(blend.rows[1]));
}

TEST_F(ColourTableTest, NoRoomForATableLeavesItEmptyAndTheHeapAsItWas) {
    std::vector<FarPtr> hogs;
    for (FarPtr p; !pc_far_is_null(p = pc_far_alloc(0x8000));) hogs.push_back(p);
    pc_far_free(hogs.back());  // room for one half only
    hogs.pop_back();
    const uint32_t free_before = pc_far_free_bytes();
    ColourTable t{};
    EXPECT_FALSE(pal_table_alloc(&t));
    // The first half can be had and the second cannot, so failure must give the first back and
    // leave neither pointer set.
    EXPECT_TRUE(pc_far_is_null(t.rows[0]) && pc_far_is_null(t.rows[1]));
    EXPECT_EQ(pc_far_free_bytes(), free_before);
    for (FarPtr p : hogs) pc_far_free(p);
}

}  // namespace
