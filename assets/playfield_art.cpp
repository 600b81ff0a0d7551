/*
 * Paints the game's 320 x 200 background into a canvas of palette indexes. art_playfield() works
 * from back to front, and its helpers paint over what is already there, so the order of the calls
 * decides what hides what. Shades are runs of neighbouring palette indexes: a helper adds a small
 * number to a COL_ base, clamped where noise or geometry could carry it out of the run.
 * art_hole_front() reads the finished picture afterwards to lift out the near edge of one hole.
 */
#include <cmath>
#include <initializer_list>

#include "assets/art.h"
#include "assets/art_palette.h"
#include "game/holes.h"

namespace {

// First row of the lawn; sky and hills end on row 92.
constexpr int HORIZON = 93;

// Panel with the numbers: the game draws the digits right-aligned at column
// 181 (rows 39, 55) and 172 (row 71).
constexpr int PANEL_L = 70, PANEL_R = 210, PANEL_T = 10, PANEL_B = 90;
constexpr int WINDOW_L = 137, WINDOW_R = 185, WINDOW_T = 35, WINDOW_B = 87;
constexpr int LABEL_RIGHT = 133;
// Splits the 132 columns between the top corner bulbs (74 and 206) into 22 whole steps, so a bulb
// lands on both corners.
constexpr int BULB_PITCH = 6;

// A cheap repeatable noise for texture.
float hash_noise(int x, int y) {
    // Unsigned arithmetic wraps, so overflow is well defined here and the same x and y give the
    // same value on every run. The result lies between 0 and 1, both included.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void paint_sky(Canvas* c) {
    for (int y = 0; y < HORIZON; ++y) {
        for (int x = 0; x < c->w; ++x) {
            // Ordered dither between neighbouring shades smooths the bands.
            float t = float(y) / float(HORIZON) * float(SKY_SHADES - 1);
            int k = int(t);
            float frac = t - float(k);
            // The four pixels of a 2 x 2 block get the thresholds 0.125, 0.625, 0.875 and 0.375.
            // With frac at 0.5, two of the four move on to the next shade.
            float threshold = float(((x & 1) * 2 + (y & 1) * 3) % 4) / 4.0f + 0.125f;
            if (frac > threshold) ++k;
            canvas_put(c, x, y, uint8_t(COL_SKY + clampi(k, 0, SKY_SHADES - 1)));
        }
    }
}

// Discs from large to small, each covering the middle of the last; the inner two shift up and left
// to make an off-centre highlight.
void paint_sun(Canvas* c, float cx, float cy) {
    canvas_fill_ellipse(c, cx, cy, 14.0f, 14.0f, COL_SKY + SKY_SHADES - 1);
    canvas_fill_ellipse(c, cx, cy, 11.0f, 11.0f, COL_SUN + 1);
    canvas_fill_ellipse(c, cx - 1.0f, cy - 1.0f, 9.0f, 9.0f, COL_SUN + 2);
    canvas_fill_ellipse(c, cx - 3.0f, cy - 3.0f, 4.5f, 4.5f, COL_SUN + 3);
}

// The puff offsets and radii are multiples of size. The base is cut by writing colour 0, which
// erases the sky there too, so the caller has to run restore_sky_rows() afterwards.
void paint_cloud(Canvas* c, float cx, float cy, float size) {
    struct Puff {
        float dx, dy, r;
    };
    const Puff puffs[] = {{-1.6f, 0.3f, 0.7f}, {-0.7f, -0.3f, 0.9f}, {0.4f, -0.5f, 1.0f},
                          {1.4f, 0.1f, 0.75f}, {0.0f, 0.4f, 0.8f}};
    for (const Puff& p : puffs) {
        float px = cx + p.dx * size, py = cy + p.dy * size, r = p.r * size;
        canvas_fill_ellipse(c, px, py + 1.0f, r * 1.25f, r * 0.8f, COL_CLOUD);
    }
    // A second loop, so that the underside of one puff cannot darken the lit top of another.
    for (const Puff& p : puffs) {
        float px = cx + p.dx * size, py = cy + p.dy * size, r = p.r * size;
        canvas_shade_ellipse(c, px, py, r * 1.2f, r * 0.75f, COL_CLOUD + 1, 5);
    }
    // A flat base.
    canvas_fill_rect(c, int(cx - 1.9f * size), int(cy + 0.55f * size), int(cx + 1.9f * size),
                     int(cy + 0.9f * size), 0);
}

// Colour 0 counts as erased and takes the pixel of the saved sky; other pixels stay. Both y0 and
// y1 are included.
void restore_sky_rows(Canvas* c, const Canvas* sky, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = 0; x < c->w; ++x) {
            if (canvas_get(c, x, y) == 0) canvas_put(c, x, y, canvas_get(sky, x, y));
        }
    }
}

void paint_hills(Canvas* c) {
    for (int x = 0; x < c->w; ++x) {
        float fx = float(x);
        // The sines keep the far ridge between rows 63 and 81 and the near one between 78 and 90.
        // Both therefore start above HORIZON in every column, and the near hills go over the far
        // ones.
        int far_top = int(72.0f + 6.0f * std::sin(fx * 0.021f + 1.0f) + 3.0f * std::sin(fx * 0.057f));
        int near_top = int(84.0f + 4.0f * std::sin(fx * 0.034f + 2.5f) + 2.0f * std::sin(fx * 0.11f));
        for (int y = far_top; y < HORIZON; ++y) {
            // One shade down for every 3 rows below the ridge, reaching the base colour after 15.
            int k = clampi((y - far_top) / 3, 0, 5);
            canvas_put(c, x, y, uint8_t(COL_HILL_FAR + 5 - k));
        }
        for (int y = near_top; y < HORIZON; ++y) {
            // Halved coordinates give the noise a grain of 2 x 2 pixels.
            float n = hash_noise(x / 2, y / 2);
            int k = clampi(7 - (y - near_top) / 2 - int(n * 2.0f), 0, 7);
            canvas_put(c, x, y, uint8_t(COL_HILL_NEAR + k));
        }
    }
}

// Mown stripes that run with the slant of the hole columns, darker and
// richer towards the front.
void paint_lawn(Canvas* c) {
    for (int y = HORIZON; y < c->h; ++y) {
        float depth = float(y - HORIZON) / float(c->h - HORIZON);
        for (int x = 0; x < c->w; ++x) {
            // A stripe edge moves 0.42 columns to the right per row, while the stripes widen from
            // 20 to nearly 34 pixels at the front.
            float u = float(x) - 0.42f * float(y - 100) + 4.0f;
            float width = 20.0f + 14.0f * depth;
            // floor, not a plain cast, because u goes negative at the left. At x = 0, y = 150 it
            // is -17 with a width of about 27.5: floor gives stripe -1, a cast would give 0 and
            // make the stripe round zero double width.
            int stripe = int(std::floor(u / width));
            float n = hash_noise(x, y);
            int k = clampi(int(depth * float(GRASS_SHADES - 3) + n * 2.6f), 0, GRASS_SHADES - 1);
            uint8_t base = (stripe & 1) ? COL_GRASS_B : COL_GRASS_A;
            canvas_put(c, x, y, uint8_t(base + k));
        }
    }
    // Tufts of grass blades.
    for (int i = 0; i < 260; ++i) {
        // The second arguments 7 and 11 merely separate the noise for x from that for y; the tufts
        // stand in the same places on every run.
        int x = int(hash_noise(i, 7) * 320.0f);
        int y = HORIZON + 4 + int(hash_noise(i, 11) * 104.0f);
        uint8_t under = canvas_get(c, x, y);
        // The last two COL_GRASS_B shades have no room for two more steps, so they stay as they
        // are.
        uint8_t dark = uint8_t(under + 2 > COL_GRASS_B + GRASS_SHADES - 1 ? under : under + 2);
        canvas_put(c, x, y - 1, dark);
        canvas_put(c, x + 1, y - 2, dark);
        canvas_put(c, x - 1, y - 1, dark);
    }
}

// petals must be the start of a colour run, as the top petal uses petals + 2. The flower reaches
// from y - 1 to y + 2.
void paint_flower(Canvas* c, int x, int y, uint8_t petals) {
    canvas_put(c, x, y + 1, COL_LEAF + 4);
    canvas_put(c, x, y + 2, COL_LEAF + 3);
    canvas_put(c, x - 1, y, petals);
    canvas_put(c, x + 1, y, petals);
    canvas_put(c, x, y - 1, uint8_t(petals + 2));
    canvas_put(c, x, y + 1, petals);
    canvas_put(c, x, y, COL_SUN + 2);
}

void paint_bush(Canvas* c, float cx, float cy, float r) {
    canvas_fill_ellipse(c, cx + 2.0f, cy + r * 0.6f, r * 1.3f, r * 0.35f, COL_GRASS_B + 15);
    const float blobs[][3] = {{-0.7f, 0.1f, 0.65f}, {0.6f, 0.15f, 0.6f}, {0.0f, -0.3f, 0.75f}};
    for (const auto& b : blobs) {
        canvas_shade_ellipse(c, cx + b[0] * r, cy + b[1] * r, b[2] * r * 1.1f, b[2] * r, COL_LEAF, 10);
    }
}

// x and ground give the foot of the trunk. The trunk is 46 rows high and its top disappears behind
// the crown, which is painted later and reaches 83 rows above the ground.
void paint_tree(Canvas* c, float x, float ground) {
    canvas_fill_ellipse(c, x + 6.0f, ground, 20.0f, 4.0f, COL_GRASS_B + 15);
    canvas_fill_rect(c, int(x - 4), int(ground - 46), int(x + 4), int(ground), COL_TRUNK + 2);
    canvas_fill_rect(c, int(x - 4), int(ground - 46), int(x - 2), int(ground), COL_TRUNK + 4);
    canvas_fill_rect(c, int(x + 2), int(ground - 46), int(x + 4), int(ground), COL_TRUNK);
    const float blobs[][3] = {{-14, -52, 14}, {12, -54, 15}, {0, -66, 17}, {-6, -44, 12}, {10, -42, 11}};
    for (const auto& b : blobs) {
        canvas_shade_ellipse(c, x + b[0], ground + b[1], b[2] * 1.05f, b[2], COL_LEAF, 10);
    }
}

void paint_pond(Canvas* c, float cx, float cy, float rx, float ry) {
    canvas_fill_ellipse(c, cx, cy, rx + 3.0f, ry + 2.5f, COL_EARTH + 4);
    canvas_fill_ellipse(c, cx, cy - 0.5f, rx + 1.5f, ry + 1.2f, COL_EARTH + 7);
    // The box is a pixel larger on each side to make up for the truncation; ellipse_holds()
    // decides which pixels count.
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y) {
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            if (!ellipse_holds(cx, cy, rx, ry, x, y)) continue;
            // Distance from the middle measured at the pixel's centre and scaled by the radii, so
            // d is 0 in the middle and 1 at the bank. At d = 0.5 the ring is int(5.5) = 5, and 5 %
            // 3 = 2 selects COL_RIPPLE + 0.
            float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            // Rings of the cycled run, numbered so that the rotation moves each
            // colour one ring outward: ripples spread from the middle. The
            // still water at the bank darkens towards the viewer.
            uint8_t colour = d < 0.88f ? uint8_t(COL_RIPPLE + 2 - int(d * 11.0f) % 3)
                                       : uint8_t(COL_WATER + clampi(int(3.0f - dy * 2.0f), 0, 5));
            canvas_put(c, x, y, colour);
        }
    }
    // Stones on the bank.
    const float stones[][3] = {{-0.95f, 0.3f, 4}, {-0.6f, 0.95f, 5}, {0.2f, 1.05f, 4},
                               {0.85f, 0.7f, 5}, {1.0f, -0.1f, 3.5f}};
    for (const auto& s : stones) {
        canvas_shade_ellipse(c, cx + s[0] * rx, cy + s[1] * ry, s[2] * 1.3f, s[2], COL_STONE, 8);
    }
}

void paint_hole(Canvas* c, int x, int y) {
    // x is the left edge of the hole's picture, but y is the row through its middle;
    // art_hole_front() counts on the same convention.
    float cx = float(x) + HOLE_CX, cy = float(y);
    // Shadow on the grass, the heaped earth of the rim, then the opening.
    canvas_fill_ellipse(c, cx + 3.0f, cy + 3.5f, HOLE_RX + 5.0f, HOLE_RY + 4.0f, COL_GRASS_B + 15);
    for (int py = int(cy - HOLE_RY) - 6; py <= int(cy + HOLE_RY) + 6; ++py) {
        for (int px = int(cx - HOLE_RX) - 6; px <= int(cx + HOLE_RX) + 6; ++px) {
            if (!ellipse_holds(cx, cy, HOLE_RX + 4.0f, HOLE_RY + 3.5f, px, py)) continue;
            float dx = (float(px) + 0.5f - cx) / (HOLE_RX + 4.0f);
            float dy = (float(py) + 0.5f - cy) / (HOLE_RY + 3.5f);
            // The rim is lit on its far side, in shade towards the viewer.
            float lit = -dy * 0.75f - dx * 0.35f + 0.35f * hash_noise(px, py);
            // Without noise, the middle of the far edge (dy = -1) gives 5.5 + 4.5 = 10 and that of
            // the near edge 1. Slant and noise can push the sum past 11, hence the clamp.
            int k = clampi(int(5.5f + lit * 6.0f), 0, 11);
            canvas_put(c, px, py, uint8_t(COL_EARTH + k));
        }
    }
    for (int py = int(cy - HOLE_RY) - 1; py <= int(cy + HOLE_RY) + 1; ++py) {
        for (int px = int(cx - HOLE_RX) - 1; px <= int(cx + HOLE_RX) + 1; ++px) {
            if (!ellipse_holds(cx, cy, HOLE_RX, HOLE_RY, px, py)) continue;
            // The far wall shows in the lower part of the opening, lit at its top.
            float dy = (float(py) + 0.5f - cy) / HOLE_RY;
            // Falls from 6 at the top of the opening through 2 in the middle to -1 at the bottom,
            // which the clamp turns into 0.
            int k = clampi(int((1.0f - (dy + 1.0f) * 0.5f) * 7.0f - 1.0f), 0, 7);
            canvas_put(c, px, py, uint8_t(COL_HOLE + k));
        }
    }
}

void paint_bulbs(Canvas* c) {
    // Runs on through all four sides, so the sequence of three colours does not restart at a
    // corner.
    int n = 0;
    auto bulb = [&](int x, int y) {
        canvas_fill_rect(c, x - 1, y - 1, x + 1, y + 1, COL_BULB_OFF);
        canvas_fill_rect(c, x, y - 1, x, y + 1, uint8_t(COL_BULB + n % 3));
        canvas_fill_rect(c, x - 1, y, x + 1, y, uint8_t(COL_BULB + n % 3));
        ++n;
    };
    // Clockwise from the top-left corner, so the lights chase round.
    for (int x = PANEL_L + 4; x <= PANEL_R - 4; x += BULB_PITCH) bulb(x, PANEL_T + 3);
    // Starts one pitch below the corner, which the top row has already drawn.
    for (int y = PANEL_T + 3 + BULB_PITCH; y <= PANEL_B - 4; y += BULB_PITCH) bulb(PANEL_R - 4, y);
    for (int x = PANEL_R - 4 - BULB_PITCH; x >= PANEL_L + 4; x -= BULB_PITCH) bulb(x, PANEL_B - 4);
    for (int y = PANEL_B - 4 - BULB_PITCH; y > PANEL_T + 3; y -= BULB_PITCH) bulb(PANEL_L + 4, y);
}

void paint_panel(Canvas* c) {
    // Posts into the ground behind the top row of holes.
    for (int px : {PANEL_L + 14, PANEL_R - 18}) {
        canvas_fill_rect(c, px, PANEL_B, px + 5, 101, COL_WOOD_DARK + 3);
        canvas_fill_rect(c, px, PANEL_B, px + 1, 101, COL_WOOD_DARK + 5);
    }
    canvas_fill_rect(c, PANEL_L, PANEL_T, PANEL_R, PANEL_B, COL_WOOD_DARK + 2);
    canvas_fill_rect(c, PANEL_L, PANEL_T, PANEL_R, PANEL_T, COL_WOOD_DARK + 6);
    canvas_fill_rect(c, PANEL_L, PANEL_T, PANEL_L, PANEL_B, COL_WOOD_DARK + 5);
    // Boards with a grain.
    for (int y = PANEL_T + 7; y <= PANEL_B - 8; ++y) {
        // Boards are 9 rows high. The number shifts the grain's phase so that neighbours differ,
        // and the ninth row, such as y = 25, is 5 shades lower as the gap.
        int board = (y - PANEL_T - 7) / 9;
        for (int x = PANEL_L + 8; x <= PANEL_R - 8; ++x) {
            float grain = std::sin(float(x) * 0.09f + float(board) * 1.7f + std::sin(float(y) * 0.7f) * 0.8f);
            int k = clampi(6 + int(grain * 2.5f + hash_noise(x, y) * 1.5f) - ((y - PANEL_T - 7) % 9 == 8 ? 5 : 0), 0, 11);
            canvas_put(c, x, y, uint8_t(COL_WOOD + k));
        }
    }
    // The number window, sunk into the boards.
    canvas_fill_rect(c, WINDOW_L - 1, WINDOW_T - 1, WINDOW_R + 1, WINDOW_B + 1, COL_WOOD_DARK);
    canvas_fill_rect(c, WINDOW_L, WINDOW_T, WINDOW_R, WINDOW_B, COL_SCREEN + 1);
    canvas_fill_rect(c, WINDOW_L, WINDOW_T, WINDOW_R, WINDOW_T, COL_SCREEN);
    canvas_fill_rect(c, WINDOW_L, WINDOW_T, WINDOW_L, WINDOW_B, COL_SCREEN);
    canvas_fill_rect(c, WINDOW_L, WINDOW_B + 2, WINDOW_R + 2, WINDOW_B + 2, COL_WOOD + 11);
    canvas_fill_rect(c, WINDOW_R + 2, WINDOW_T, WINDOW_R + 2, WINDOW_B + 2, COL_WOOD + 11);
    // Lines on rows 53 and 69, in the gaps between the numbers: digits 13 rows high from row 39
    // end on 51, and the next start on 55.
    for (int row : {52, 68}) canvas_fill_rect(c, WINDOW_L + 2, row + 1, WINDOW_R - 2, row + 1, COL_SCREEN + 2);
    const char* title = "BUMTOR";
    // Column 140 is the middle of the panel, (70 + 210) / 2.
    art_text(c, 140 - art_text_width(title) / 2, PANEL_T + 8, title, COL_STAR + 1);
    struct Label {
        const char* text;
        int row;
    };
    const Label labels[] = {{"BEST", 39}, {"SCORE", 55}, {"TIME", 71}};
    for (const Label& l : labels) {
        art_text(c, LABEL_RIGHT - art_text_width(l.text), l.row - 1, l.text, COL_LABEL + 1);
    }
    // Has to follow the frame fill, which would cover the bulbs; the boards stop short of them.
    paint_bulbs(c);
}

}  // namespace

void art_playfield(Canvas* c) {
    // Static, so one copy is shared by all calls and two must not run at once.
    static Canvas sky;
    canvas_init(c, 320, 200, 0);
    paint_sky(c);
    paint_sun(c, 282.0f, 24.0f);
    // Taken after the sun and before the clouds, so that an erased pixel gets back whatever stood
    // behind the cloud.
    sky = *c;
    // Clouds cut their flat bases with colour 0; the sky fills them again.
    paint_cloud(c, 40.0f, 30.0f, 10.0f);
    paint_cloud(c, 238.0f, 46.0f, 8.0f);
    paint_cloud(c, 300.0f, 70.0f, 6.0f);
    restore_sky_rows(c, &sky, 0, HORIZON - 1);
    paint_hills(c);
    paint_lawn(c);
    paint_tree(c, 292.0f, 118.0f);
    paint_tree(c, 18.0f, 104.0f);
    paint_bush(c, 248.0f, 112.0f, 12.0f);
    paint_pond(c, 268.0f, 168.0f, 40.0f, 15.0f);
    paint_panel(c);
    // Must come before the loop reads holes. That table is not local, so drawing the field also
    // touches state used elsewhere.
    holes_reset();
    for (const Hole& h : holes) paint_hole(c, h.x, h.y);
    // Column, row and petal colour. Rows go no further than 197, since a flower reaches two rows
    // lower and 199 is the last.
    const int flowers[][3] = {{62, 150, COL_FLOWER_RED}, {34, 196, COL_FLOWER_WHITE},
                              {12, 197, COL_FLOWER_BLUE}, {46, 104, COL_FLOWER_WHITE},
                              {232, 140, COL_FLOWER_RED}, {226, 196, COL_FLOWER_BLUE},
                              {300, 196, COL_FLOWER_WHITE}, {244, 128, COL_FLOWER_BLUE},
                              {58, 196, COL_FLOWER_RED}, {222, 160, COL_FLOWER_WHITE}};
    for (const auto& f : flowers) paint_flower(c, f[0], f[1], uint8_t(f[2]));
    art_help_sign(c);
}

// x and y are the hole's own position, as given to paint_hole(), and field must already be
// painted. Row 0 of out is the row through the hole's middle, so the result holds the near half.
void art_hole_front(const Canvas* field, int x, int y, Canvas* out) {
    canvas_init(out, HOLE_FRONT_W, HOLE_FRONT_H, 0);
    for (int v = 0; v < HOLE_FRONT_H; ++v) {
        for (int u = 0; u < HOLE_FRONT_W; ++u) {
            // Same ellipse as the opening in paint_hole(), moved to the origin. Its pixels keep
            // colour 0 and the rim and grass around it are copied; a change to one ellipse must be
            // made to the other.
            if (ellipse_holds(HOLE_CX, 0.0f, HOLE_RX, HOLE_RY, u, v)) continue;
            canvas_put(out, u, v, canvas_get(field, x + u, y + v));
        }
    }
}
