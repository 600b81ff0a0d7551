// Collisions read each sprite through an oriented view: the source offset
// of screen offset (X, Y) inside its box is base + X step_x + Y step_y. A
// packed sprite is unpacked into a block of its own for the call.
//
// The common case goes a quicker way: two raw sprites whose screen rows run
// forward in memory (orientations 0 and 2) in host views of their segments
// are compared a row at a time, many pixels at once.
#include "draw/collision.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    v->base = v->pixels.off + (flips_u[o] ? w - 1 : 0) + (flips_v[o] ? (h - 1) * w : 0);
    v->step_x = swaps[o] ? dv : du;
    v->step_y = swaps[o] ? du : dv;
    return SPR_TOUCH;
}

// The offset of screen pixel (sx, sy) in the view's segment, before the
// wrap at 64 KiB.
int32_t offset_of(const View& v, int32_t sx, int32_t sy) {
    return v.base + (sx - v.box.left) * v.step_x + (sy - v.box.top) * v.step_y;
}

uint8_t at(const View& v, int32_t offset) {
    const uint16_t off = uint16_t(offset);
    return v.host != nullptr ? v.host[off] : pc_peek8({v.pixels.seg, off});
}

// Any orientations, raw or unpacked: pixel by pixel, each view stepping
// its own way through its block.
bool first_shared_by_pixels(const View& a, const View& b, int16_t* hit_x, int16_t* hit_y) {
    const int32_t left = std::max(a.box.left, b.box.left), right = std::min(a.box.right, b.box.right);
    const int32_t top = std::max(a.box.top, b.box.top), bottom = std::min(a.box.bottom, b.box.bottom);
    int32_t row_a = offset_of(a, left, top), row_b = offset_of(b, left, top);
    for (int32_t sy = top; sy <= bottom; ++sy, row_a += a.step_y, row_b += b.step_y) {
        int32_t oa = row_a, ob = row_b;
        for (int32_t sx = left; sx <= right; ++sx, oa += a.step_x, ob += b.step_x) {
            if (at(a, oa) == 0 || at(b, ob) == 0) continue;
            if (hit_x != nullptr) *hit_x = int16_t(sx);
            if (hit_y != nullptr) *hit_y = int16_t(sy);
            return true;
        }
    }
    return false;
}

// Two sprites' rows of the overlap, n pixels each, from its top row down.
struct RowPair {
    const uint8_t *a, *b;  // the top row's first pixels
    int32_t step_a, step_b;
    int32_t rows, n;
};

// The first of the rows where the two meet (from 0), the column there in
// *column; -1 when they do not meet. A row is first tested whole (meet),
// then the column looked for in the one that meets (first_shared). The
// rows' pointers never step past the last row (rows >= 1).
template <bool (*meet)(const uint8_t*, const uint8_t*, int32_t),
          int32_t (*first_shared)(const uint8_t*, const uint8_t*, int32_t)>
int32_t first_meeting_row(RowPair p, int32_t* column) {
    for (int32_t row = 0;; ++row, p.a += p.step_a, p.b += p.step_b) {
        if (meet(p.a, p.b, p.n)) {
            *column = first_shared(p.a, p.b, p.n);
            return row;
        }
        if (row + 1 == p.rows) return -1;
    }
}

int32_t first_shared_by_1(const uint8_t* pa, const uint8_t* pb, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (pa[i] != 0 && pb[i] != 0) return i;
    return -1;
}

template <int32_t (*first_shared)(const uint8_t*, const uint8_t*, int32_t)>
bool meet_by(const uint8_t* pa, const uint8_t* pb, int32_t n) {
    return first_shared(pa, pb, n) >= 0;
}

// Rows are taken in stretches of many pixels; the last stretch of a row is
// taken back to end at the row's end, as the pixels it shares with the
// stretch before are known clear (or gathered with them).
#if defined(__SSE2__)

// Bytes that are not 0 where both stretches draw (16 pixels, or 8).
inline __m128i both16(const uint8_t* pa, const uint8_t* pb) {
    return _mm_min_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pa)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb)));
}
inline __m128i both8(const uint8_t* pa, const uint8_t* pb) {
    return _mm_min_epu8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)),
                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb)));
}

// Bit i set where byte i of v is not 0.
inline unsigned drawn_bits(__m128i v) {
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) ^ 0xFFFFu;
}

// Rows of n >= 16 pixels.
bool meet_by_16(const uint8_t* pa, const uint8_t* pb, int32_t n) {
    __m128i any = _mm_or_si128(both16(pa, pb), both16(pa + n - 16, pb + n - 16));
    int32_t i = 16;
    // Two stretches a turn, so that the ors do not wait on each other.
    for (; i < n - 32; i += 32)
        any = _mm_or_si128(any, _mm_or_si128(both16(pa + i, pb + i), both16(pa + i + 16, pb + i + 16)));
    if (i < n - 16) any = _mm_or_si128(any, both16(pa + i, pb + i));
    return drawn_bits(any) != 0;
}

int32_t first_shared_by_16(const uint8_t* pa, const uint8_t* pb, int32_t n) {
    const int32_t last = n - 16;
    for (int32_t i = 0; i < last; i += 16)
        if (const unsigned drawn = drawn_bits(both16(pa + i, pb + i))) return i + __builtin_ctz(drawn);
    const unsigned drawn = drawn_bits(both16(pa + last, pb + last));
    return drawn != 0 ? last + __builtin_ctz(drawn) : -1;
}

// Rows of 16 to 32 pixels (8 to 16 when not WIDE): two stretches a row,
// their shared pixels gathered in one mask.
template <bool WIDE>
int32_t first_meeting_in_two(RowPair p, int32_t* column) {
    const int32_t shift = p.n - (WIDE ? 16 : 8);
    for (int32_t row = 0;; ++row, p.a += p.step_a, p.b += p.step_b) {
        const __m128i first = WIDE ? both16(p.a, p.b) : both8(p.a, p.b);
        const __m128i last = WIDE ? both16(p.a + shift, p.b + shift) : both8(p.a + shift, p.b + shift);
        if (const unsigned drawn = drawn_bits(first) | drawn_bits(last) << shift) {
            *column = __builtin_ctz(drawn);
            return row;
        }
        if (row + 1 == p.rows) return -1;
    }
}

// Where rows that are not 16 to 32 pixels wide first meet: row << 32 |
// column, or -1.
int64_t first_meeting(const uint8_t* a, const uint8_t* b, int32_t step_a, int32_t step_b, int32_t rows, int32_t n) {
    const RowPair p{a, b, step_a, step_b, rows, n};
    int32_t column = 0, row;
    if (n > 32)
        row = first_meeting_row<meet_by_16, first_shared_by_16>(p, &column);
    else if (n >= 8)
        row = first_meeting_in_two<false>(p, &column);
    else
        row = first_meeting_row<meet_by<first_shared_by_1>, first_shared_by_1>(p, &column);
    return row < 0 ? -1 : int64_t(row) << 32 | column;
}

// The usual overlaps, 16 to 32 pixels wide: the first and the last sixteen
// pixels of each row, the column looked for only in the row that meets.
inline uint8_t touch_in_two(const uint8_t* a, const uint8_t* b, int32_t step_a, int32_t step_b, int32_t rows,
                            int32_t n, int32_t left, int32_t top, int16_t* hit_x, int16_t* hit_y) {
    const int32_t last = n - 16;
    for (int32_t row = 0;; ++row, a += step_a, b += step_b) {
        const __m128i first = both16(a, b), end = both16(a + last, b + last);
        if (drawn_bits(_mm_or_si128(first, end)) != 0) {
            const unsigned drawn = drawn_bits(first);
            const int32_t column = drawn != 0 ? __builtin_ctz(drawn) : last + __builtin_ctz(drawn_bits(end));
            if (hit_x != nullptr) *hit_x = int16_t(left + column);
            if (hit_y != nullptr) *hit_y = int16_t(top + row);
            return SPR_TOUCH;
        }
        if (row + 1 == rows) return SPR_APART;
    }
}

#else

// High bit of each byte of w that is not 0.
inline uint64_t non_zero_bytes(uint64_t w) {
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full;
    return (((w & LOW7) + LOW7) | w) & ~LOW7;
}

// The pixels both eight-pixel stretches draw: the high bit of each such byte.
inline uint64_t shared8(const uint8_t* pa, const uint8_t* pb) {
    uint64_t wa, wb;
    std::memcpy(&wa, pa, 8);
    std::memcpy(&wb, pb, 8);
    if (wa == 0 || wb == 0) return 0;  // all clear in one of them: the common case
    return non_zero_bytes(wa) & non_zero_bytes(wb);
}

int32_t first_shared_by_8(const uint8_t* pa, const uint8_t* pb, int32_t n) {
    const int32_t last = n - 8;
    for (int32_t i = 0; i < last; i += 8)
        if (const uint64_t both = shared8(pa + i, pb + i)) return i + __builtin_ctzll(both) / 8;
    const uint64_t both = shared8(pa + last, pb + last);
    return both != 0 ? last + __builtin_ctzll(both) / 8 : -1;
}

int64_t first_meeting(const uint8_t* a, const uint8_t* b, int32_t step_a, int32_t step_b, int32_t rows, int32_t n) {
    const RowPair p{a, b, step_a, step_b, rows, n};
    int32_t column = 0;
    const int32_t row = n >= 8 ? first_meeting_row<meet_by<first_shared_by_8>, first_shared_by_8>(p, &column)
                               : first_meeting_row<meet_by<first_shared_by_1>, first_shared_by_1>(p, &column);
    return row < 0 ? -1 : int64_t(row) << 32 | column;
}

#endif

// Any rows: where they first meet, written to *hit.
[[gnu::noinline]] uint8_t touch_by_rows(const uint8_t* a, const uint8_t* b, int32_t step_a, int32_t step_b,
                                        int32_t rows, int32_t n, int32_t left, int32_t top, int16_t* hit_x,
                                        int16_t* hit_y) {
    const int64_t meeting = first_meeting(a, b, step_a, step_b, rows, n);
    if (meeting < 0) return SPR_APART;
    if (hit_x != nullptr) *hit_x = int16_t(left + int32_t(meeting));
    if (hit_y != nullptr) *hit_y = int16_t(top + int32_t(meeting >> 32));
    return SPR_TOUCH;
}

// The host bytes of a raw sprite's pixels; null when it is not raw or they
// are not wholly in a host view of their segment.
inline const uint8_t* raw_in_view(const Sprite* s) {
    const int32_t n = s->width * s->height;
    const FarPtr p = s->pixels;
    if (s->size != uint16_t(n + 4) || p.off + n > 0x10000 || p.seg == 0) return nullptr;
    const uint8_t* view = pc_segment_view(p.seg);
    return view != nullptr ? view + p.off : nullptr;
}

// The pixel of a raw sprite (its pixels at host bytes pixels) under point
// (u, v) of its box, and the step to the next screen row: row v of the box
// shows row v of the sprite, or row h - 1 - v flipped (orientation 2).
inline const uint8_t* pixel_at(const uint8_t* pixels, const Sprite* s, bool flipped, int32_t u, int32_t v,
                               int32_t* step) {
    const int32_t w = s->width;
    *step = w;
    if (flipped) {
        v = s->height - 1 - v;
        *step = -w;
    }
    return pixels + v * w + u;
}

// spr_collide for two raw sprites in orientations 0 or 2 whose pixels are
// at host bytes pixels_a and pixels_b.
inline uint8_t collide_quick(int32_t ax, int32_t ay, const Sprite* a, const uint8_t* pixels_a, uint8_t a_orientation,
                             int32_t bx, int32_t by, const Sprite* b, const uint8_t* pixels_b, uint8_t b_orientation,
                             int16_t* hit_x, int16_t* hit_y) {
    // The boxes' overlap, right and bottom outside it. spr_box has the
    // edges in 16 bits, and a box whose edge wraps there meets nothing;
    // an empty one (spr_box has none) leaves no overlap.
    const int32_t a_right = ax + a->width, b_right = bx + b->width;
    const int32_t a_bottom = ay + a->height, b_bottom = by + b->height;
    const int32_t left = std::max(ax, bx), top = std::max(ay, by);
    const int32_t n = std::min(a_right, b_right) - left, rows = std::min(a_bottom, b_bottom) - top;
    if (n <= 0 || rows <= 0 || std::max(a_right, b_right) > 0x8000 || std::max(a_bottom, b_bottom) > 0x8000)
        return SPR_APART;
    int32_t step_a, step_b;
    const uint8_t* row_a = pixel_at(pixels_a, a, a_orientation != 0, left - ax, top - ay, &step_a);
    const uint8_t* row_b = pixel_at(pixels_b, b, b_orientation != 0, left - bx, top - by, &step_b);
#if defined(__SSE2__)
    if (n >= 16 && n <= 32) return touch_in_two(row_a, row_b, step_a, step_b, rows, n, left, top, hit_x, hit_y);
#endif
    return touch_by_rows(row_a, row_b, step_a, step_b, rows, n, left, top, hit_x, hit_y);
}

// spr_collide in any orientations, raw or packed.
[[gnu::noinline]] uint8_t collide_by_views(int16_t ax, int16_t ay, const Sprite* a, uint8_t a_orientation, int16_t bx,
                                           int16_t by, const Sprite* b, uint8_t b_orientation, int16_t* hit_x,
                                           int16_t* hit_y) {
    SpriteBox boxes[2];
    if (!spr_box(ax, ay, a, a_orientation, &boxes[0]) || !spr_box(bx, by, b, b_orientation, &boxes[1]) ||
        !spr_boxes_overlap(&boxes[0], &boxes[1]))
        return SPR_APART;
    View va{}, vb{};
    uint8_t result = open_view(boxes[0], a, a_orientation, &va);
    if (result == SPR_TOUCH) result = open_view(boxes[1], b, b_orientation, &vb);
    if (result == SPR_TOUCH) result = first_shared_by_pixels(va, vb, hit_x, hit_y) ? SPR_TOUCH : SPR_APART;
    if (!pc_far_is_null(va.owned)) pc_far_free(va.owned);
    if (!pc_far_is_null(vb.owned)) pc_far_free(vb.owned);
    return result;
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
    // Orientations 0 and 2 put a sprite's rows on screen rows, left to right.
    if (((a_orientation | b_orientation) & ~2) == 0) {
        const uint8_t* pixels_a = raw_in_view(a);
        const uint8_t* pixels_b = pixels_a != nullptr ? raw_in_view(b) : nullptr;
        if (pixels_b != nullptr)
            return collide_quick(ax, ay, a, pixels_a, a_orientation, bx, by, b, pixels_b, b_orientation, hit_x,
                                 hit_y);
    }
    return collide_by_views(ax, ay, a, a_orientation, bx, by, b, b_orientation, hit_x, hit_y);
}

uint8_t spr_hit_point(int16_t x, int16_t y, const Sprite* sprite, uint8_t orientation, int16_t px, int16_t py) {
    SpriteBox box;
    if (!spr_box(x, y, sprite, orientation, &box)) return SPR_APART;
    if (px < box.left || px > box.right || py < box.top || py > box.bottom) return SPR_APART;
    View v{};
    uint8_t result = open_view(box, sprite, orientation, &v);
    if (result == SPR_TOUCH) result = at(v, offset_of(v, px, py)) != 0 ? SPR_TOUCH : SPR_APART;
    pc_far_free(v.owned);
    return result;
}
