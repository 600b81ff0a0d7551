// Collisions read each sprite through an oriented view: the source offset
// of screen offset (X, Y) inside its box is base + X step_x + Y step_y. A
// packed sprite is unpacked into a block of its own for the call.
#include "draw/collision.h"

#include <algorithm>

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

uint8_t open_view(int16_t x, int16_t y, const Sprite* s, uint8_t o, View* v) {
    *v = View{};
    if (!spr_box(x, y, s, o, &v->box)) return SPR_APART;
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

uint8_t at(const View& v, int32_t sx, int32_t sy) {
    const uint16_t off = uint16_t(v.pixels.off + v.base + (sx - v.box.left) * v.step_x + (sy - v.box.top) * v.step_y);
    return v.host != nullptr ? v.host[off] : pc_peek8({v.pixels.seg, off});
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
    uint8_t result = open_view(ax, ay, a, a_orientation, &va);
    if (result == SPR_TOUCH) result = open_view(bx, by, b, b_orientation, &vb);
    if (result == SPR_TOUCH) {
        result = SPR_APART;
        const int32_t left = std::max(va.box.left, vb.box.left), right = std::min(va.box.right, vb.box.right);
        const int32_t top = std::max(va.box.top, vb.box.top), bottom = std::min(va.box.bottom, vb.box.bottom);
        for (int32_t sy = top; sy <= bottom && result == SPR_APART; ++sy)
            for (int32_t sx = left; sx <= right; ++sx)
                if (at(va, sx, sy) != 0 && at(vb, sx, sy) != 0) {
                    if (hit_x != nullptr) *hit_x = int16_t(sx);
                    if (hit_y != nullptr) *hit_y = int16_t(sy);
                    result = SPR_TOUCH;
                    break;
                }
    }
    pc_far_free(va.owned);
    pc_far_free(vb.owned);
    return result;
}

uint8_t spr_hit_point(int16_t x, int16_t y, const Sprite* sprite, uint8_t orientation, int16_t px, int16_t py) {
    SpriteBox box;
    if (!spr_box(x, y, sprite, orientation, &box)) return SPR_APART;
    if (px < box.left || px > box.right || py < box.top || py > box.bottom) return SPR_APART;
    View v;
    uint8_t result = open_view(x, y, sprite, orientation, &v);
    if (result == SPR_TOUCH) result = at(v, px, py) != 0 ? SPR_TOUCH : SPR_APART;
    pc_far_free(v.owned);
    return result;
}
