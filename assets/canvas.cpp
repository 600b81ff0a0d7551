/*
 * Paints on small indexed-colour pictures whose rows are packed at the canvas's own width, not at
 * the maximum. canvas_init sets the size that the other calls rely on, so it comes first. The
 * shapes, lines, text-art and blits all write through canvas_put, which does the clipping, so they
 * may hang over the edges. Outlining and blitting treat colour 0 as empty.
 */
#include "assets/canvas.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The size must stay within CANVAS_MAX_W by CANVAS_MAX_H. The whole buffer is filled, not just the
// w * h part in use.
void canvas_init(Canvas* c, int w, int h, uint8_t colour) {
    c->w = w;
    c->h = h;
    std::memset(c->px, colour, sizeof c->px);
}

void canvas_put(Canvas* c, int x, int y, uint8_t colour) {
    // x needs its own test: x = w would otherwise land on the first pixel of the next row.
    if (x < 0 || y < 0 || x >= c->w || y >= c->h) return;
    c->px[y * c->w + x] = colour;
}

uint8_t canvas_get(const Canvas* c, int x, int y) {
    if (x < 0 || y < 0 || x >= c->w || y >= c->h) return 0;
    return c->px[y * c->w + x];
}

// Both corners are included; a reversed pair draws nothing.
void canvas_fill_rect(Canvas* c, int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) canvas_put(c, x, y, colour);
    }
}

bool ellipse_holds(float cx, float cy, float rx, float ry, int x, int y) {
    // The 0.5 moves to the pixel's centre. With cx = 2 and rx = 2, the widest rows cover x = 0 to
    // 3. The radii must not be zero.
    float dx = (float(x) + 0.5f - cx) / rx;
    float dy = (float(y) + 0.5f - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

void canvas_fill_ellipse(Canvas* c, float cx, float cy, float rx, float ry, uint8_t colour) {
    // The box is a pixel too large on each side because int() cuts toward zero; the ellipse test
    // decides.
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y) {
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            if (ellipse_holds(cx, cy, rx, ry, x, y)) canvas_put(c, x, y, colour);
        }
    }
}

void canvas_shade_ellipse(Canvas* c, float cx, float cy, float rx, float ry, uint8_t first,
                          int count) {
    // Light from the upper left and a little from the front.
    const float lx = -0.5f, ly = -0.6f, lz = 0.62f;
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y) {
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            float nx = (float(x) + 0.5f - cx) / rx;
            float ny = (float(y) + 0.5f - cy) / ry;
            float d = nx * nx + ny * ny;
            if (d > 1.0f) continue;
            // Height of the unit ball above this point; the test above keeps the root's argument
            // from going negative.
            float nz = std::sqrt(1.0f - d);
            float lit = nx * lx + ny * ly + nz * lz;
            float level = 0.15f + 0.85f * (lit < 0 ? 0 : lit);
            // At the centre of a 14-shade ball lit is 0.62, level about 0.68, and k = 9. The unlit
            // side stays at 0.15, so k = 2 there.
            int k = int(level * float(count));
            if (k >= count) k = count - 1;
            canvas_put(c, x, y, uint8_t(first + k));
        }
    }
}

void canvas_line(Canvas* c, int x0, int y0, int x1, int y1, uint8_t colour) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Bresenham's line with both ends painted. From (0, 0) to (4, 2) it visits (1, 1), (2, 1) and
    // (3, 2) on the way.
    int err = dx + dy;
    for (;;) {
        canvas_put(c, x0, y0, colour);
        if (x0 == x1 && y0 == y1) return;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void canvas_outline(Canvas* c, uint8_t colour) {
    static uint8_t ring[CANVAS_MAX_W * CANVAS_MAX_H];
    // The ring is collected first and painted afterwards; painting at once would make new pixels
    // count as opaque and spread the outline.
    std::memset(ring, 0, sizeof ring);
    for (int y = 0; y < c->h; ++y) {
        for (int x = 0; x < c->w; ++x) {
            if (canvas_get(c, x, y) != 0) continue;
            bool touches = canvas_get(c, x - 1, y) != 0 || canvas_get(c, x + 1, y) != 0 ||
                           canvas_get(c, x, y - 1) != 0 || canvas_get(c, x, y + 1) != 0;
            ring[y * c->w + x] = touches;
        }
    }
    for (int i = 0; i < c->w * c->h; ++i) {
        if (ring[i]) c->px[i] = colour;
    }
}

void canvas_blit(Canvas* dst, const Canvas* src, int x, int y) {
    for (int v = 0; v < src->h; ++v) {
        for (int u = 0; u < src->w; ++u) {
            uint8_t p = canvas_get(src, u, v);
            if (p != 0) canvas_put(dst, x + u, y + v, p);
        }
    }
}

void canvas_mirror(Canvas* c) {
    for (int y = 0; y < c->h; ++y) {
        uint8_t* row = c->px + y * c->w;
        // With an odd width the middle column stays where it is.
        for (int a = 0, b = c->w - 1; a < b; ++a, --b) {
            uint8_t t = row[a];
            row[a] = row[b];
            row[b] = t;
        }
    }
}

void canvas_text_art(Canvas* c, int x, int y, const char* const* rows, int row_count,
                     const ArtKey* legend, int legend_count) {
    for (int v = 0; v < row_count; ++v) {
        for (int u = 0; rows[v][u] != 0; ++u) {
            char s = rows[v][u];
            if (s == '.' || s == ' ') continue;
            for (int k = 0; k < legend_count; ++k) {
                // The search runs on after a match, so the last of two equal symbols wins; an
                // unlisted symbol paints nothing.
                if (legend[k].symbol == s) canvas_put(c, x + u, y + v, legend[k].colour);
            }
        }
    }
}
