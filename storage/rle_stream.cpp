// The packed stream: the unpacker and the greedy packer.
#include <algorithm>
#include <cstring>

#include "storage/far_span.h"
#include "storage/pixel_stream.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

using namespace bumvga_internal;

namespace {

constexpr uint8_t COUNT_MARK = 0xC0;
constexpr uint8_t COUNT_MASK = 0x3F;
constexpr uint32_t MAX_RUN = 63;

// Spans that cannot be reached directly (the VGA window, a span wrapping its
// segment) are worked on byte by byte through the machine.
uint16_t unpack_through_machine(FarPtr src, uint16_t len, FarPtr dst, uint16_t n) {
    uint32_t r = 0, w = 0;
    while (w < n && r < len) {
        uint8_t v = pc_peek8(pc_far_add(src, int32_t(r++)));
        uint32_t run = 1;
        if (v >= COUNT_MARK) {
            if (r == len) break;  // a count byte without its value byte
            run = std::min<uint32_t>(v & COUNT_MASK, n - w);
            v = pc_peek8(pc_far_add(src, int32_t(r++)));
        }
        for (; run > 0; --run) pc_poke8(pc_far_add(dst, int32_t(w++)), v);
    }
    return uint16_t(w);
}

uint16_t pack_through_machine(FarPtr src, uint16_t n, uint16_t row_width, FarPtr dst) {
    const Sprite raw = {uint16_t(n + 4), int16_t(n), 1, src};
    uint32_t len = rle_stream_length(&raw, row_width);
    if (len >= n) return 0;
    rle_write_stream(-1, dst, &raw, row_width);
    return uint16_t(len);
}

// The packed stream over host memory. While the stream and the destination
// have room for whole words, an item at a time with nothing between one
// item's count byte and the next's but the byte itself (so that the
// processor runs ahead on the pixels), a single pixel that starts a word
// of single pixels (no byte of C0h and above: none has its top two bits
// set) taking the whole word, and a run going in as whole words of its
// value, never by a call. With Scribble the last word of a run may reach
// past it, into pixels the caller makes 0 when the stream leaves them
// uncovered; without, the bytes past the pixels written stay as they were.
// Near the ends, byte by byte.
#if !defined(__i386__)
using Word = uint64_t;
constexpr uint32_t WORD = sizeof(Word);
constexpr Word ONES = Word(~Word(0)) / 0xFF;  // 01h in every byte
constexpr Word TOPS = ONES * 0x80;
constexpr uint32_t ROOM = 64 + 2 * WORD;  // the longest run with its last word, and a word of pixels

inline Word load_word(const uint8_t* p) {
    Word w;
    std::memcpy(&w, p, WORD);
    return w;
}

inline void store_word(uint8_t* p, Word w) { std::memcpy(p, &w, WORD); }

template <bool Scribble>
uint32_t unpack_bytes(const uint8_t* src, uint32_t len, uint8_t* dst, uint32_t n) {
    uint32_t r = 0, w = 0;
    const bool words = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    while (words && r + WORD <= len && w + ROOM <= n) {
        const uint8_t b = src[r];
        if (b < COUNT_MARK) {
            const Word x = load_word(src + r);
            if ((x & (x << 1) & TOPS) == 0) {
                store_word(dst + w, x);
                r += WORD;
                w += WORD;
            } else {
                dst[w++] = b;
                ++r;
            }
            continue;
        }
        const uint32_t run = b & COUNT_MASK;
        const Word v = ONES * src[r + 1];
        r += 2;
        uint32_t i = 0;
        for (; i + WORD <= run; i += WORD) store_word(dst + w + i, v);
        if constexpr (Scribble) {
            store_word(dst + w + i, v);
        } else {
            for (; i < run; ++i) dst[w + i] = uint8_t(v);
        }
        w += run;
    }
    while (w < n && r < len) {
        uint8_t b = src[r++];
        if (b < COUNT_MARK) {
            dst[w++] = b;
            continue;
        }
        if (r == len) break;  // a count byte without its value byte
        uint8_t v = src[r++];
        uint32_t run = std::min<uint32_t>(b & COUNT_MASK, n - w);
        std::memset(dst + w, v, run);
        w += run;
    }
    return w;
}

// As rle_unpack: at most n pixels, at most len bytes read; returns the
// pixels written.
uint32_t rle_unpack_bytes(const uint8_t* src, uint32_t len, uint8_t* dst, uint32_t n) {
    return unpack_bytes<false>(src, len, dst, n);
}

// The same, with the pixels the stream leaves uncovered made 0.
uint32_t rle_unpack_bytes_zero_rest(const uint8_t* src, uint32_t len, uint8_t* dst, uint32_t n) {
    const uint32_t w = unpack_bytes<true>(src, len, dst, n);
    std::memset(dst + w, 0, n - w);
    return w;
}

#else
// The 16-bit programs keep the unpacker small, for room in their segment:
// a stretch of single pixels as one block, a run by memset.
uint32_t rle_unpack_bytes(const uint8_t* src, uint32_t len, uint8_t* dst, uint32_t n) {
    uint32_t r = 0, w = 0;
    while (w < n && r < len) {
        uint32_t limit = std::min(len - r, n - w), k = 0;
        while (k < limit && src[r + k] < COUNT_MARK) ++k;
        if (k) {
            std::memcpy(dst + w, src + r, k);
            r += k;
            w += k;
            continue;
        }
        uint8_t b = src[r++];
        if (r == len) break;  // a count byte without its value byte
        uint8_t v = src[r++];
        uint32_t run = std::min<uint32_t>(b & COUNT_MASK, n - w);
        std::memset(dst + w, v, run);
        w += run;
    }
    return w;
}
#endif

// As rle_pack: 0 when the packed form would not be shorter than n; out holds
// n - 1 bytes.
uint32_t rle_pack_bytes(const uint8_t* p, uint32_t n, uint32_t row, uint8_t* out) {
    if (row == 0 || row > n) row = n;  // no bound: the picture is one row
    uint32_t o = 0;
    for (uint32_t row_start = 0; row_start < n; row_start += row) {
        uint32_t end = std::min(n, row_start + row);
        for (uint32_t r = row_start; r < end;) {
            uint8_t v = p[r];
            uint32_t limit = std::min(end - r, MAX_RUN), len = 1;
            while (len < limit && p[r + len] == v) ++len;
            r += len;
            if (len == 1 && v < COUNT_MARK) {
                if (o + 1 >= n) return 0;  // not shorter than raw: give up
                out[o++] = v;
            } else {
                if (o + 2 >= n) return 0;
                out[o++] = uint8_t(COUNT_MARK | len);
                out[o++] = v;
            }
        }
    }
    return o;
}

}  // namespace

uint16_t spr_pixel_count(const Sprite* sprite) {
    return uint16_t(uint32_t(uint16_t(sprite->width)) * uint16_t(sprite->height));
}

uint8_t spr_is_packed(const Sprite* sprite) {
    return uint16_t(sprite->size - 4) == spr_pixel_count(sprite) ? 0 : 1;
}

uint16_t rle_unpack(FarPtr src, uint16_t src_len, FarPtr dst, uint16_t n) {
    if (src_len == 0 || n == 0) return 0;
    const uint8_t* s = far_span(src, src_len);
    uint8_t* d = far_span_mut(dst, n);
    if (s && d) return uint16_t(rle_unpack_bytes(s, src_len, d, n));
    return unpack_through_machine(src, src_len, dst, n);
}

uint16_t bumvga_internal::rle_unpack_zero_rest(FarPtr src, uint16_t src_len, FarPtr dst, uint16_t n) {
#if !defined(__i386__)
    const uint8_t* s = src_len ? far_span(src, src_len) : nullptr;
    uint8_t* d = n ? far_span_mut(dst, n) : nullptr;
    if (s && d) return uint16_t(rle_unpack_bytes_zero_rest(s, src_len, d, n));
#endif
    const uint16_t done = rle_unpack(src, src_len, dst, n);
    far_fill(pc_far_add(dst, done), 0, uint16_t(n - done));
    return done;
}

uint16_t rle_pack(FarPtr src, uint16_t n, uint16_t row_width, FarPtr dst) {
    if (n < 2) return 0;  // one pixel takes at least one byte
    const uint8_t* s = far_span(src, n);
    uint8_t* d = far_span_mut(dst, n - 1);
    if (s && d) return uint16_t(rle_pack_bytes(s, n, row_width, d));
    return pack_through_machine(src, n, row_width, dst);
}
