// The row block's copy of a transposed block (a sprite turned a quarter or
// mirrored across a diagonal): the source's columns become the screen's rows.
// Byte c of screen row r is the source byte at s + r down + c across, with
// down 1 or -1, so a run of screen rows in one screen column is a run of
// adjacent source bytes. The block goes in square tiles: each tile's source
// runs are loaded whole, turned in registers, and stored as whole pieces of
// screen rows. The last tile of a row or column of tiles overlaps the one
// before: a tile applied twice leaves what it left once, with or without the
// 0s skipped. What is narrower than a tile goes byte by byte.
#include "platform/standin/vram_row_copy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

template <bool SkipZero>
void transpose_bytes(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t across,
                     int down) {
    for (int16_t r = 0; r < rows; ++r, d += spacing, s += down) {
        const uint8_t* from = s;
        for (uint32_t c = 0; c < n; ++c, from += across) {
            const uint8_t v = *from;
            if constexpr (SkipZero) {
                d[c] = v != 0 ? v : d[c];
            } else {
                d[c] = v;
            }
        }
    }
}

#if defined(__SSE2__)
inline __m128i select_nonzero(__m128i v, __m128i old) {
    return _mm_or_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), old));
}

// A 16 x 16 tile, m[k] the 16 source bytes of screen column c0 + k from
// screen row r0 on (from r0 + 15 back, where down is -1), into screen rows.
// Interleaving the bytes of m[i] and m[i + 8] into m[2i] and m[2i + 1] moves
// byte j of row i to the place whose 8-bit index (row, byte) is that of
// (i, j) rotated left by one; four rounds swap row and byte.
template <bool SkipZero>
inline void tile16(uint8_t* d, const uint8_t* s, uint32_t spacing, int64_t across, int down) {
    __m128i m[16];
    const uint8_t* const first = down > 0 ? s : s - 15;
    for (int k = 0; k < 16; ++k) m[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + k * across));
    for (int round = 0; round < 4; ++round) {
        __m128i t[16];
        for (int i = 0; i < 8; ++i) {
            t[2 * i] = _mm_unpacklo_epi8(m[i], m[i + 8]);
            t[2 * i + 1] = _mm_unpackhi_epi8(m[i], m[i + 8]);
        }
        for (int k = 0; k < 16; ++k) m[k] = t[k];
    }
    for (int j = 0; j < 16; ++j) {
        // m[j] is screen row r0 + j, or r0 + 15 - j when the runs were read
        // backwards.
        __m128i* const to = reinterpret_cast<__m128i*>(d + uint32_t(down > 0 ? j : 15 - j) * spacing);
        _mm_storeu_si128(to, SkipZero ? select_nonzero(m[j], _mm_loadu_si128(to)) : m[j]);
    }
}

// An 8 x 8 tile the same way, in the low halves: bytes, then words, then
// dwords interleaved, each register then holding two screen rows.
template <bool SkipZero>
inline void tile8(uint8_t* d, const uint8_t* s, uint32_t spacing, int64_t across, int down) {
    __m128i m[8];
    const uint8_t* const first = down > 0 ? s : s - 7;
    for (int k = 0; k < 8; ++k) m[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first + k * across));
    const __m128i b0 = _mm_unpacklo_epi8(m[0], m[1]), b1 = _mm_unpacklo_epi8(m[2], m[3]);
    const __m128i b2 = _mm_unpacklo_epi8(m[4], m[5]), b3 = _mm_unpacklo_epi8(m[6], m[7]);
    const __m128i w0 = _mm_unpacklo_epi16(b0, b1), w1 = _mm_unpackhi_epi16(b0, b1);
    const __m128i w2 = _mm_unpacklo_epi16(b2, b3), w3 = _mm_unpackhi_epi16(b2, b3);
    const __m128i pairs[4] = {_mm_unpacklo_epi32(w0, w2), _mm_unpackhi_epi32(w0, w2), _mm_unpacklo_epi32(w1, w3),
                              _mm_unpackhi_epi32(w1, w3)};
    for (int j = 0; j < 8; ++j) {
        const __m128i row = (j & 1) ? _mm_unpackhi_epi64(pairs[j / 2], pairs[j / 2]) : pairs[j / 2];
        __m128i* const to = reinterpret_cast<__m128i*>(d + uint32_t(down > 0 ? j : 7 - j) * spacing);
        _mm_storel_epi64(to, SkipZero ? select_nonzero(row, _mm_loadl_epi64(to)) : row);
    }
}

// The block in tiles of Size, each placed at r0, c0 (the last of each way
// drawn back to end at the block's edge).
template <bool SkipZero, int Size>
void transpose_tiles(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t across,
                     int down) {
    const uint32_t height = uint32_t(rows);
    for (uint32_t r0 = 0;; r0 += Size) {
        if (r0 + Size > height) r0 = height - Size;
        for (uint32_t c0 = 0;; c0 += Size) {
            if (c0 + Size > n) c0 = n - Size;
            uint8_t* const to = d + r0 * spacing + c0;
            const uint8_t* const from = s + int64_t(r0) * down + int64_t(c0) * across;
            if constexpr (Size == 16) tile16<SkipZero>(to, from, spacing, across, down);
            else tile8<SkipZero>(to, from, spacing, across, down);
            if (c0 + Size == n) break;
        }
        if (r0 + Size == height) break;
    }
}
#endif

template <bool SkipZero>
void transpose_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t across,
                    int down) {
#if defined(__SSE2__)
    const uint32_t least = n < uint32_t(rows) ? n : uint32_t(rows);
    if (least >= 16) return transpose_tiles<SkipZero, 16>(d, s, n, rows, spacing, across, down);
    if (least >= 8) return transpose_tiles<SkipZero, 8>(d, s, n, rows, spacing, across, down);
#endif
    transpose_bytes<SkipZero>(d, s, n, rows, spacing, across, down);
}

}  // namespace

void pc_vram_transpose_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing,
                            int64_t across, int down, bool skip_zero) {
    if (skip_zero) transpose_rows<true>(d, s, n, rows, spacing, across, down);
    else transpose_rows<false>(d, s, n, rows, spacing, across, down);
}
