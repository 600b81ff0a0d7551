// Collisions read each sprite through an oriented view: the source offset
// of screen offset (X, Y) inside its box is base + X step_x + Y step_y. A
// packed sprite is unpacked into a block of its own for the call.
#include "draw/collision.h"

#include <algorithm>
#include <cstring>

#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

namespace {

struct View {
    FarPtr pixels;
    const uint8_t* host;  // host view of the pixels' segment, or null
    int32_t base, step_x, step_y;
    SpriteBox box;
    FarPtr owned;  // the unpacked copy of a packed sprite
};

// By orientation: x and y swapped, u mirrored, v mirrored.
constexpr bool swaps[8] = {false, false, false, false, true, true, true, true};
constexpr bool flips_u[8] = {false, true, false, true, true, true, false, false};
constexpr bool flips_v[8] = {false, false, true, true, false, true, false, true};

bool is_raw(const Sprite* s) { return s->size == uint16_t(s->width * s->height + 4); }

// The view of a sprite whose box is known (spr_box was true).
inline uint8_t open_view(const SpriteBox& box, const Sprite* s, uint8_t o, View* v) {
    v->box = box;
    const int32_t w = s->width, h = s->height;
    v->pixels = s->pixels;
    if (!is_raw(s)) {
        v->owned = pc_far_alloc(uint32_t(w * h));
        if (pc_far_is_null(v->owned)) return SPR_NO_ROOM;
        spr_expand_into(s, v->owned, uint16_t(w * h));
        v->pixels = v->owned;
    }
    v->host = pc_segment_view(v->pixels.seg);
    const int32_t du = flips_u[o] ? -1 : 1, dv = flips_v[o] ? -w : w;
    v->base = (flips_u[o] ? w - 1 : 0) + (flips_v[o] ? (h - 1) * w : 0);
    v->step_x = swaps[o] ? dv : du;
    v->step_y = swaps[o] ? du : dv;
    return SPR_TOUCH;
}

int32_t offset_of(const View& v, int32_t sx, int32_t sy);

uint8_t at(const View& v, int32_t sx, int32_t sy) {
    const uint16_t off = uint16_t(offset_of(v, sx, sy));
    return v.host != nullptr ? v.host[off] : pc_peek8({v.pixels.seg, off});
}

// The offset of screen pixel (sx, sy) in the view's block.
int32_t offset_of(const View& v, int32_t sx, int32_t sy) {
    return v.pixels.off + v.base + (sx - v.box.left) * v.step_x + (sy - v.box.top) * v.step_y;
}

// High bit of each byte of w that is not 0.
inline uint64_t non_zero_bytes(uint64_t w) {
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full;
    return (((w & LOW7) + LOW7) | w) & ~LOW7;
}

// The first x of left..right where both rows (from host bytes pa and pb)
// have a pixel, eight pixels of each at a time; -1 when there is none.
int32_t first_shared_by_words(const uint8_t* pa, const uint8_t* pb, int32_t left, int32_t right) {
    int32_t x = left;
    for (; x + 8 <= right + 1; x += 8, pa += 8, pb += 8) {
        uint64_t wa, wb;
        std::memcpy(&wa, pa, 8);
        std::memcpy(&wb, pb, 8);
        if (wa == 0 || wb == 0) continue;  // all clear in one of them: the common case
        const uint64_t both = non_zero_bytes(wa) & non_zero_bytes(wb);
        if (both != 0) return x + __builtin_ctzll(both) / 8;
    }
    for (; x <= right; ++x, ++pa, ++pb)
        if (*pa != 0 && *pb != 0) return x;
    return -1;
}

// A row that runs forward in host memory, without wrapping at the end of
// its segment, from offset first for n pixels.
bool forward_row(const View& v, int32_t first, int32_t n) {
    return v.host != nullptr && v.step_x == 1 && first >= 0 && first + n <= 0x10000;
}

bool first_shared(const View& a, const View& b, int16_t* hit_x, int16_t* hit_y) {
    const int32_t left = std::max(a.box.left, b.box.left), right = std::min(a.box.right, b.box.right);
    const int32_t top = std::max(a.box.top, b.box.top), bottom = std::min(a.box.bottom, b.box.bottom);
    const int32_t n = right - left + 1, rows = bottom - top;
    int32_t row_a = offset_of(a, left, top), row_b = offset_of(b, left, top);
    // Both overlaps' first and last rows forward in memory: so is every row
    // between, and the rows go by words without a test each.
    const bool by_words = forward_row(a, row_a, n) && forward_row(a, row_a + rows * a.step_y, n) &&
                          forward_row(b, row_b, n) && forward_row(b, row_b + rows * b.step_y, n);
    for (int32_t sy = top; sy <= bottom; ++sy, row_a += a.step_y, row_b += b.step_y) {
        int32_t hit = -1;
        if (by_words) {
            hit = first_shared_by_words(a.host + row_a, b.host + row_b, left, right);
        } else {
            for (int32_t sx = left; sx <= right && hit < 0; ++sx)
                if (at(a, sx, sy) != 0 && at(b, sx, sy) != 0) hit = sx;
        }
        if (hit < 0) continue;
        if (hit_x != nullptr) *hit_x = int16_t(hit);
        if (hit_y != nullptr) *hit_y = int16_t(sy);
        return true;
    }
    return false;
}

}  // namespace

bool spr_box(int16_t x, int16_t y, const Sprite* sprite, uint8_t orientation, SpriteBox* box) {
    if (pc_far_is_null(sprite->pixels) || orientation >= 8 || sprite->width <= 0 || sprite->height <= 0) return false;
    const int16_t across = swaps[orientation] ? sprite->height : sprite->width;
    const int16_t down = swaps[orientation] ? sprite->width : sprite->height;
    *box = {x, y, int16_t(x + across - 1), int16_t(y + down - 1)};
    return true;
}

bool spr_boxes_overlap(const SpriteBox* a, const SpriteBox* b) {
    return a->left <= b->right && b->left <= a->right && a->top <= b->bottom && b->top <= a->bottom;
}

uint8_t spr_collide(int16_t ax, int16_t ay, const Sprite* a, uint8_t a_orientation, int16_t bx, int16_t by,
                    const Sprite* b, uint8_t b_orientation, int16_t* hit_x, int16_t* hit_y) {
    SpriteBox boxes[2];
    if (!spr_box(ax, ay, a, a_orientation, &boxes[0]) || !spr_box(bx, by, b, b_orientation, &boxes[1]) ||
        !spr_boxes_overlap(&boxes[0], &boxes[1]))
        return SPR_APART;
    View va{}, vb{};
    uint8_t result = open_view(boxes[0], a, a_orientation, &va);
    if (result == SPR_TOUCH) result = open_view(boxes[1], b, b_orientation, &vb);
    if (result == SPR_TOUCH) {
        result = first_shared(va, vb, hit_x, hit_y) ? SPR_TOUCH : SPR_APART;
    }
    if (!pc_far_is_null(va.owned)) pc_far_free(va.owned);
    if (!pc_far_is_null(vb.owned)) pc_far_free(vb.owned);
    return result;
}

uint8_t spr_hit_point(int16_t x, int16_t y, const Sprite* sprite, uint8_t orientation, int16_t px, int16_t py) {
    SpriteBox box;
    if (!spr_box(x, y, sprite, orientation, &box)) return SPR_APART;
    if (px < box.left || px > box.right || py < box.top || py > box.bottom) return SPR_APART;
    View v{};
    uint8_t result = open_view(box, sprite, orientation, &v);
    if (result == SPR_TOUCH) result = at(v, px, py) != 0 ? SPR_TOUCH : SPR_APART;
    pc_far_free(v.owned);
    return result;
}
