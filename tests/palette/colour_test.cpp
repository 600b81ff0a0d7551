/*
 * Checks the grey and HSV conversions with 6-bit colour components, 0 to 63. The grey tests fill
 * pal_current, call pal_grey_range and read the result back from the DAC, since the greys go there
 * and leave the palettes in memory alone. The HSV test needs no palette, as its conversion works
 * on plain values.
 */
#include "tests/palette/palette_fixture.h"

namespace {

using GreyTest = PaletteTest;

TEST_F(GreyTest, GreysOfThePrimariesGoToTheDacAsEqualComponents) {
    struct Case {
        uint8_t r, g, b, grey;
    };
    // Greys are weighted 30, 59 and 11 per cent and rounded down: pure red gives 63 * 30 / 100 =
    // 18.9, so 18.
    const Case cases[] = {{63, 63, 63, 63}, {63, 0, 0, 18}, {0, 63, 0, 37}, {0, 0, 63, 6}, {0, 0, 0, 0}};
    Palette shown = distinct_palette(1);
    pal_dac_write_all(&shown);
    pal_current = distinct_palette(2);
    for (int k = 0; k < 5; ++k) set_entry(&pal_current, 40 + k, cases[k].r, cases[k].g, cases[k].b);
    Palette current = pal_current, work = pal_work;

    pal_grey_range(40, 44, 1);
    Palette dac = dac_now();
    for (int k = 0; k < 5; ++k) {
        uint8_t v = cases[k].grey;
        EXPECT_EQ(entry_of(dac, 40 + k), (std::vector<uint8_t>{v, v, v})) << k;
    }
    // Both ends of the range count: entries 40 to 44 are bytes 120 to 134, and the rest still
    // holds the palette shown before.
    EXPECT_EQ(0, std::memcmp(dac.rgb, shown.rgb, 120));
    EXPECT_EQ(0, std::memcmp(dac.rgb + 135, shown.rgb + 135, 768 - 135));
    EXPECT_EQ(0, std::memcmp(pal_current.rgb, current.rgb, 768));
    EXPECT_EQ(0, std::memcmp(pal_work.rgb, work.rgb, 768));

    // With 0 as the last argument the range gets its colours back from pal_current.
    pal_grey_range(40, 44, 0);
    dac = dac_now();
    EXPECT_EQ(0, std::memcmp(dac.rgb + 120, pal_current.rgb + 120, 15));
}

TEST_F(GreyTest, GreyOfTheWholePaletteIsOneTransfer) {
    pal_current = distinct_palette(3);
    start_port_log();
    pal_grey_range(0, 255, 1);
    std::vector<DacTransfer> writes = logged_dac_writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].first, 0);
    ASSERT_EQ(writes[0].bytes.size(), 768u);
    Palette dac = dac_now();
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = pal_current.rgb + 3 * i;
        uint8_t grey = uint8_t((30 * c[0] + 59 * c[1] + 11 * c[2]) / 100);
        ASSERT_EQ(entry_of(dac, i), (std::vector<uint8_t>{grey, grey, grey})) << i;
    }
}

TEST(HsvTest, ConvertsTheKnownColours) {
    struct Case {
        uint8_t r, g, b, hue, saturation, value;
    };
    // Saturation is a percentage of the largest component: (40 - 20) * 100 / 40 = 50. Greys and
    // black have hue and saturation 0.
    const Case cases[] = {
        {63, 0, 0, 16, 100, 63}, {0, 63, 0, 48, 100, 63},  {0, 0, 63, 80, 100, 63},
        {63, 63, 0, 33, 100, 63}, {0, 63, 63, 65, 100, 63}, {63, 0, 63, 96, 100, 63},
        {40, 20, 20, 16, 50, 40}, {30, 30, 30, 0, 0, 30},   {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t hue = 0xEE, saturation = 0xEE, value = 0xEE;
        pal_rgb_to_hsv(c.r, c.g, c.b, &hue, &saturation, &value);
        EXPECT_EQ((std::vector<int>{hue, saturation, value}), (std::vector<int>{c.hue, c.saturation, c.value}))
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

}  // namespace
