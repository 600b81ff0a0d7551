// The raw draws never read past a sprite's block: a packed sprite given to
// them is drawn from its pixels in the work buffer, as the packed draws do,
// and a sprite that cannot be drawn that way, or whose width x height passes
// its block, draws nothing.
#include <functional>

#include "storage/bank.h"
#include "storage/rle.h"
#include "tests/draw/draw_fixture.h"

namespace {

using PackedGivenRawTest = DrawTest;

struct Draw {
    const char* name;
    std::function<void(const Sprite*)> draw;
};

const Draw draws[] = {
    {"spr_draw", [](const Sprite* s) { spr_draw(10, 20, s, 3); }},
    {"spr_draw_noclip", [](const Sprite* s) { spr_draw_noclip(10, 20, s, 6); }},
    {"spr_draw_scaled", [](const Sprite* s) { spr_draw_scaled(10, 20, s, 48, 40, BLIT_FLIP_X); }},
    {"spr_draw_sized_noclip", [](const Sprite* s) { spr_draw_sized_noclip(10, 20, s, 50, 31, 0); }},
    {"spr_draw_scaled_centred", [](const Sprite* s) { spr_draw_scaled_centred(60, 60, s, 20, 70, 0); }},
    {"spr_draw_rotated", [](const Sprite* s) { spr_draw_rotated(100, 100, s, 37); }},
    {"spr_draw_mosaic", [](const Sprite* s) { spr_draw_mosaic(10, 20, s, 3); }},
    {"spr_draw_mosaic_noclip", [](const Sprite* s) { spr_draw_mosaic_noclip(10, 20, s, 4); }},
};

Sprite packed_copy(const Sprite& raw) {
    Sprite s = raw;
    s.pixels = pc_far_alloc(raw.size - 4);
    pc_rep_movsb(s.pixels, raw.pixels, uint16_t(raw.size - 4));
    rle_pack_sprite(&s);
    return s;
}

TEST_F(PackedGivenRawTest, APackedSpriteDrawsItsPixels) {
    std::vector<uint8_t> pixels(40 * 30);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(1 + i / 13 % 9);
    Sprite raw = make_sprite(40, 30, pixels);
    Sprite packed = packed_copy(raw);
    ASSERT_EQ(spr_is_packed(&packed), 1);
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.name);
        fill_page(0);
        d.draw(&raw);
        Page expected = page();
        fill_page(0);
        d.draw(&packed);
        EXPECT_TRUE(same_page(expected, page()));
        EXPECT_EQ(work_buffer.units, 0);  // the buffer was there for the draw only
    }
    free_sprite(&raw);
    spr_free(&packed);
}

TEST_F(PackedGivenRawTest, WhatCannotBeDrawnSafelyDrawsNothing) {
    std::vector<uint8_t> pixels(40 * 30, 7);
    Sprite raw = make_sprite(40, 30, pixels);
    Sprite packed = packed_copy(raw);
    // No room left for a work buffer of 1,200 bytes.
    while (!pc_far_is_null(pc_far_alloc(1000))) {
    }
    // A raw record whose width x height wraps in 16 bits: its block holds
    // 300 x 300 - 65,536 bytes, far fewer than the pixels drawn would be.
    Sprite wrapped = {uint16_t(300 * 300 - 65536 + 4), 300, 300, raw.pixels};
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.name);
        fill_page(0);
        d.draw(&packed);
        d.draw(&wrapped);
        EXPECT_EQ(painted_box(page(), 0), (Box{0, 0, -1, -1}));
    }
}

}  // namespace
