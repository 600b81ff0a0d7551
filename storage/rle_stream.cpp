// The packed stream: the unpacker and the greedy packer.
#include <algorithm>
#include <cstring>

#include "storage/far_span.h"
#include "storage/pixel_stream.h"
#include "storage/rle.h"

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

// The packed stream over host memory. As rle_unpack: at most n pixels, at
// most len bytes read; returns the pixels written.
uint32_t rle_unpack_bytes(const uint8_t* src, uint32_t len, uint8_t* dst, uint32_t n) {
    uint32_t r = 0, w = 0;
    while (w < n && r < len) {
        // A stretch of single pixels is copied as one block.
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

uint16_t rle_pack(FarPtr src, uint16_t n, uint16_t row_width, FarPtr dst) {
    if (n < 2) return 0;  // one pixel takes at least one byte
    const uint8_t* s = far_span(src, n);
    uint8_t* d = far_span_mut(dst, n - 1);
    if (s && d) return uint16_t(rle_pack_bytes(s, n, row_width, d));
    return pack_through_machine(src, n, row_width, dst);
}
