// The game's art against the places the game draws it: what must hide
// behind what, where the strike lands, what fits the number pitch, what the
// cycled colours light up. And the data files the build wrote.
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/art.h"
#include "assets/art_palette.h"
#include "assets/canvas.h"
#include "assets/game_art.h"
#include "game/holes.h"
#include "game/state.h"
#include "palette/palette.h"
#include "storage/bank.h"
#include "storage/picture.h"
#include "system/file_name.h"
#include "tests/support/machine_fixture.h"

namespace {

Canvas field;
Canvas pictures[ART_SPRITES];

class ArtTest : public MachineTest {
protected:
    static void SetUpTestSuite() {
        art_palette_build(&pal_current);
        art_playfield(&field);
        for (int i = 0; i < ART_SPRITES; ++i) art_sprite(i, &field, &pictures[i]);
        holes_reset();
    }
    static bool opaque(int sprite, int u, int v) { return canvas_get(&pictures[sprite], u, v) != 0; }
};

}  // namespace

// A target fully down (target_y = y) is drawn every frame: its hole front,
// drawn after it, must cover every pixel of it that is on the screen.
TEST_F(ArtTest, TargetFullyDownIsHiddenByItsFront) {
    for (int sprite : {SPR_TARGET, SPR_TARGET_SINKING}) {
        for (int i = 0; i < HOLE_COUNT; ++i) {
            const Hole& h = holes[i];
            const Canvas& t = pictures[sprite];
            for (int v = 0; v < t.h && h.y + v < 200; ++v) {
                for (int u = 0; u < t.w; ++u) {
                    if (!opaque(sprite, u, v)) continue;
                    EXPECT_TRUE(opaque(SPR_HOLE_FRONT + i, u + 3, v))
                        << "sprite " << sprite << " shows at (" << u << ", " << v << ") of hole " << i;
                }
            }
        }
    }
}

// Fully up, the target reaches down into the hole: no column of it ends
// before the front takes over, so it never looks cut off in the air.
TEST_F(ArtTest, TargetUpReachesDownBehindTheRim) {
    struct Up {
        int sprite;
        int top;  // row of the picture's top edge, from the hole's y
    };
    for (Up up : {Up{SPR_TARGET, -28}, Up{SPR_TARGET_HIT, -32}}) {
        const Canvas& t = pictures[up.sprite];
        const Canvas& front = pictures[SPR_HOLE_FRONT];
        for (int u = 0; u < t.w; ++u) {
            int v_rim = -up.top - 1;  // the row just above the front's top
            if (!opaque(up.sprite, u, v_rim)) continue;
            for (int v = v_rim; v < t.h; ++v) {
                if (canvas_get(&front, u + 3, v + up.top) != 0) break;
                EXPECT_TRUE(opaque(up.sprite, u, v)) << "sprite " << up.sprite << " column " << u;
            }
        }
    }
}

namespace {

// Where the mallet's head (its red wood) is in a strike picture, and the
// bottom row of the whole picture with the mean column of that row.
struct Head {
    float x = 0, y = 0;
    int bottom = -1;
    float bottom_x = 0;
};

Head head_of(const Canvas& c) {
    Head m;
    int n = 0, nb = 0;
    for (int v = 0; v < c.h; ++v) {
        for (int u = 0; u < c.w; ++u) {
            uint8_t p = canvas_get(&c, u, v);
            if (p == 0) continue;
            if (p >= COL_RED && p < COL_RED + 10) {
                m.x += float(u);
                m.y += float(v);
                ++n;
            }
            if (v > m.bottom) {
                m.bottom = v;
                m.bottom_x = 0;
                nb = 0;
            }
            if (v == m.bottom) {
                m.bottom_x += float(u);
                ++nb;
            }
        }
    }
    m.x /= float(n);
    m.y /= float(n);
    m.bottom_x /= float(nb);
    return m;
}

}  // namespace

// Drawn at (x + 35, y - 35), (x + 5, y - 35), (x + 5, y - 35): the mallet's
// head comes down from the upper right, and the landed picture's lowest row,
// its face, lies over the middle of the hole, on the head of a target that
// is up.
TEST_F(ArtTest, StrikeComesDownOntoTheHole) {
    Head raised = head_of(pictures[SPR_STRIKE_FIRST]);
    Head middle = head_of(pictures[SPR_STRIKE_MIDDLE]);
    Head landed = head_of(pictures[SPR_STRIKE_LAST]);
    EXPECT_GT(35 + raised.x, 5 + middle.x);
    EXPECT_GT(5 + middle.x, 5 + landed.x);
    EXPECT_LE(raised.y, middle.y);
    EXPECT_LT(middle.y, landed.y);
    EXPECT_NEAR(5 + landed.bottom_x, 22.0f, 4.0f);
    int face_y = -35 + landed.bottom;
    int target_top = -28;
    while (!opaque(SPR_TARGET, 20, target_top + 28)) ++target_top;
    EXPECT_GE(face_y, target_top);
    EXPECT_LT(face_y, 0);
}

TEST_F(ArtTest, DigitsFitTheEightPixelPitch) {
    for (int d = 0; d < 10; ++d) {
        const Canvas& c = pictures[SPR_DIGIT + d];
        EXPECT_LE(c.w, 7) << d;
        EXPECT_LE(c.h, 14) << d;
        EXPECT_EQ(c.w, pictures[SPR_DIGIT].w);
        EXPECT_EQ(c.h, pictures[SPR_DIGIT].h);
    }
}

// Targets at their highest never cover the numbers: the rows and columns
// the digits take on the panel.
TEST_F(ArtTest, TargetsUpLeaveTheNumbersClear) {
    struct Box {
        int left, right, top, bottom;
    };
    const int h = pictures[SPR_DIGIT].h;
    const Box numbers[] = {{141, 180, 39, 39 + h - 1}, {141, 180, 55, 55 + h - 1}, {156, 171, 71, 71 + h - 1}};
    for (int i = 0; i < HOLE_COUNT; ++i) {
        for (int sprite : {SPR_TARGET, SPR_TARGET_HIT, SPR_TARGET_SINKING}) {
            int top = holes[i].y - 28 - (sprite == SPR_TARGET_HIT ? 4 : 0);
            const Canvas& t = pictures[sprite];
            for (int v = 0; v < t.h; ++v) {
                for (int u = 0; u < t.w; ++u) {
                    if (!opaque(sprite, u, v)) continue;
                    int x = holes[i].x + 3 + u, y = top + v;
                    for (const Box& b : numbers) {
                        EXPECT_FALSE(x >= b.left && x <= b.right && y >= b.top && y <= b.bottom)
                            << "sprite " << sprite << " of hole " << i << " at (" << x << ", " << y << ")";
                    }
                }
            }
        }
    }
}

// Both cycled runs light up a good part of the playfield with three clearly
// different colours each; no sprite uses them, so nothing else flickers.
TEST_F(ArtTest, CycledColoursAnimateThePlayfieldOnly) {
    int count[6] = {};
    for (int i = 0; i < field.w * field.h; ++i) {
        if (field.px[i] >= 249 && field.px[i] <= 254) ++count[field.px[i] - 249];
    }
    for (int k = 0; k < 6; ++k) EXPECT_GE(count[k], 20) << "colour " << 249 + k;
    for (int run : {249, 252}) {
        for (int a = run; a < run + 3; ++a) {
            for (int b = a + 1; b < run + 3; ++b) {
                int diff = 0;
                for (int c = 0; c < 3; ++c) diff += std::abs(pal_current.rgb[3 * a + c] - pal_current.rgb[3 * b + c]);
                EXPECT_GE(diff, 12) << a << " and " << b;
            }
        }
    }
    for (int s = 0; s < ART_SPRITES; ++s) {
        if (s >= SPR_HOLE_FRONT && s < SPR_TARGET) continue;  // cut out of the playfield
        const Canvas& c = pictures[s];
        for (int i = 0; i < c.w * c.h; ++i) EXPECT_FALSE(c.px[i] >= 249 && c.px[i] <= 254) << "sprite " << s;
    }
}

// Colour 0 is transparent to the blitters: the playfield never uses it.
TEST_F(ArtTest, PlayfieldHasNoTransparentPixel) {
    for (int i = 0; i < field.w * field.h; ++i) ASSERT_NE(field.px[i], 0) << "pixel " << i;
}

// The files the build wrote load back: 32 sprites and a 320 x 200 picture
// with the same palette, the one the art is painted in.
TEST_F(ArtTest, DataFilesHoldTheArt) {
    std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(GAME_DATA_DIR);
    static Sprite bank[32], picture;
    FileName name;
    sys_file_name(&name, "bumtor.spr");
    EXPECT_EQ(bank_count(&name), 32);
    EXPECT_EQ(bank_load(0, 31, &name, bank), 1);
    Palette bank_palette = pal_loaded;
    sys_file_name(&name, "buback.pcx");
    EXPECT_EQ(pcx_load(&name, &picture), 1);
    std::filesystem::current_path(back);
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 200);
    Palette painted;
    art_palette_build(&painted);
    for (int i = 0; i < 768; ++i) {
        ASSERT_EQ(bank_palette.rgb[i], painted.rgb[i]) << i;
        ASSERT_EQ(pal_loaded.rgb[i], painted.rgb[i]) << i;
    }
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(bank[i].width, pictures[i].w) << i;
        EXPECT_EQ(bank[i].height, pictures[i].h) << i;
        EXPECT_LE(bank[i].width * bank[i].height, 24000) << i;
    }
    bank_free(0, 31, bank);
    spr_free(&picture);
}
