/*
 * Works out expected pages in plain integer arithmetic on a page array, for comparison with what
 * the blitters leave. The three drawings take a page by value and return it changed, so calls can
 * be chained to build one picture. They pass their pixels through one routine that clips, then
 * skips colour 0. The clip limits are read from the shared screen state during the call, so set
 * them first.
 */
#include "tests/draw/reference.h"

namespace {

void paint(Page& p, int X, int Y, uint8_t colour, bool opaque) {
    if (X < screen.clip_left || X > screen.clip_right || Y < screen.clip_top ||
        Y > screen.clip_bottom)
        return;
    if (colour == 0 && !opaque) return;
    p[size_t(Y * PAGE_W + X)] = colour;
}

}  // namespace

SpriteImage pattern_image(int w, int h) {
    SpriteImage s{w, h, {}};
    // Colours run from 1 to 250, so no pattern pixel is transparent.
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) s.pixels.push_back(uint8_t(1 + (u + v * w) % 250));
    return s;
}

Point oriented_place(int orientation, int u, int v, int w, int h) {
    switch (orientation) {
    case 0: return {u, v};
    case 1: return {w - 1 - u, v};
    case 2: return {u, h - 1 - v};
    case 3: return {w - 1 - u, h - 1 - v};
    // From here on the axes swap and the image is h wide and w tall: pixel (0, 0) of a 12 x 7
    // sprite lands at (0, 11).
    case 4: return {v, w - 1 - u};
    case 5: return {h - 1 - v, w - 1 - u};
    case 6: return {v, u};
    default: return {h - 1 - v, u};
    }
}

Page reference_oriented(Page p, int x, int y, const SpriteImage& s, int orientation, bool opaque) {
    for (int v = 0; v < s.h; ++v)
        for (int u = 0; u < s.w; ++u) {
            const Point at = oriented_place(orientation, u, v, s.w, s.h);
            paint(p, x + at.x, y + at.y, s.at(u, v), opaque);
        }
    return p;
}

Page reference_scaled(Page p, int x, int y, const SpriteImage& s, int sx, int sy, int flags,
                      bool opaque) {
    const int sw = s.w * sx / 32;
    const int sh = s.h * sy / 32;
    for (int j = 0; j < sh; ++j)
        for (int i = 0; i < sw; ++i) {
            int u = i * s.w / sw;
            int v = j * s.h / sh;
            if (flags & 1) u = s.w - 1 - u;
            if (flags & 2) v = s.h - 1 - v;
            paint(p, x + i, y + j, s.at(u, v), opaque);
        }
    return p;
}

Page reference_straight_turn(Page p, int x, int y, const SpriteImage& s, int angle) {
    const int size = angle / 16 + 8;
    const bool half_turn = angle % 360 == 180;
    // Dividing before multiplying keeps the truncation: size 53 gives 32 * 154 = 4928.
    const int step = 32 * (8192 / size);
    const int bw = s.w * size / 32;
    const int bh = s.h * size / 32;
    const int x0 = x - bw / 2;
    const int y0 = y - bh / 2;
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i) {
            const int du = i * step / 8192;
            const int dv = j * step / 8192;
            // At du = 0 this gives u = s.w, outside the source, so a half turn leaves the first
            // columns of its box blank.
            const int u = half_turn ? s.w - du : du;
            const int v = half_turn ? s.h - dv : dv;
            if (u < 0 || u >= s.w || v < 0 || v >= s.h) continue;
            paint(p, x0 + i, y0 + j, s.at(u, v), false);
        }
    return p;
}
