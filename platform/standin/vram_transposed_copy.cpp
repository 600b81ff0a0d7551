// The row block's copy of a transposed block (a sprite turned a quarter or
// mirrored across a diagonal): the source's columns become the screen's rows.
// Byte c of screen row r is the source byte at s + r down + c across, with
// down 1 or -1, so a run of screen rows in one screen column is a run of
// adjacent source bytes. The block goes in tiles (8 or 16 square, or 32 or
// 64 wide and 16 tall where the registers are that wide): each tile's source
// runs are loaded whole, turned in registers, and stored as whole pieces of
// screen rows (with 64-byte registers a block 32 rows tall or more goes in
// tiles 64 wide and 32 tall, whose runs are read 32 bytes at a time). A
// tile's runs are found by stepping a pointer from one to the next: the
// multiples of across, held at once, would not fit the general registers
// and would be spilled. The last tile of a row or column of tiles overlaps
// the one before: a tile applied twice leaves what it left once, with or
// without the 0s skipped. What is narrower than the least tile, and
// everything on a processor without vector registers, goes byte by byte.
#include "platform/standin/vram_row_copy.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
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
// A 16 x 16 tile, m[k] the 16 source bytes of screen column c0 + k from
// screen row r0 on (from r0 + 15 back, where down is -1), into screen rows.
// Interleaving the bytes of m[i] and m[i + 8] into m[2i] and m[2i + 1] moves
// byte j of row i to the place whose 8-bit index (row, byte) is that of
// (i, j) rotated left by one; four rounds swap row and byte.
template <bool SkipZero>
inline void tile16(uint8_t* d, const uint8_t* s, uint32_t spacing, int64_t across, int down) {
    __m128i m[16];
    const uint8_t* p = down > 0 ? s : s - 15;
    for (int k = 0; k < 16; ++k, p += across) m[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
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
        _mm_storeu_si128(to, SkipZero ? pc_vram_select_nonzero(m[j], _mm_loadu_si128(to)) : m[j]);
    }
}

// An 8 x 8 tile the same way, in the low halves: bytes, then words, then
// dwords interleaved, each register then holding two screen rows.
template <bool SkipZero>
inline void tile8(uint8_t* d, const uint8_t* s, uint32_t spacing, int64_t across, int down) {
    __m128i m[8];
    const uint8_t* p = down > 0 ? s : s - 7;
    for (int k = 0; k < 8; ++k, p += across) m[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i b0 = _mm_unpacklo_epi8(m[0], m[1]), b1 = _mm_unpacklo_epi8(m[2], m[3]);
    const __m128i b2 = _mm_unpacklo_epi8(m[4], m[5]), b3 = _mm_unpacklo_epi8(m[6], m[7]);
    const __m128i w0 = _mm_unpacklo_epi16(b0, b1), w1 = _mm_unpackhi_epi16(b0, b1);
    const __m128i w2 = _mm_unpacklo_epi16(b2, b3), w3 = _mm_unpackhi_epi16(b2, b3);
    const __m128i pairs[4] = {_mm_unpacklo_epi32(w0, w2), _mm_unpackhi_epi32(w0, w2), _mm_unpacklo_epi32(w1, w3),
                              _mm_unpackhi_epi32(w1, w3)};
    for (int j = 0; j < 8; ++j) {
        const __m128i row = (j & 1) ? _mm_unpackhi_epi64(pairs[j / 2], pairs[j / 2]) : pairs[j / 2];
        __m128i* const to = reinterpret_cast<__m128i*>(d + uint32_t(down > 0 ? j : 7 - j) * spacing);
        _mm_storel_epi64(to, SkipZero ? pc_vram_select_nonzero(row, _mm_loadl_epi64(to)) : row);
    }
}

// The origins of tiles of `size` along `total` (at least size): 0, size,
// ..., the last drawn back to end at total. False after the last.
inline bool next_tile(uint32_t& at, uint32_t size, uint32_t total) {
    if (at + size == total) return false;
    at += size;
    if (at + size > total) at = total - size;
    return true;
}

// The block in tiles of Size, each placed at r0, c0.
template <bool SkipZero, int Size>
void transpose_tiles(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t across,
                     int down) {
    for (uint32_t r0 = 0;;) {
        for (uint32_t c0 = 0;;) {
            uint8_t* const to = d + r0 * spacing + c0;
            const uint8_t* const from = s + int64_t(r0) * down + int64_t(c0) * across;
            if constexpr (Size == 16) tile16<SkipZero>(to, from, spacing, across, down);
            else tile8<SkipZero>(to, from, spacing, across, down);
            if (!next_tile(c0, Size, n)) break;
        }
        if (!next_tile(r0, Size, uint32_t(rows))) break;
    }
}

template <bool SkipZero>
void transpose_rows_sse2(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t across,
                         int down) {
    const uint32_t least = n < uint32_t(rows) ? n : uint32_t(rows);
    if (least >= 16) return transpose_tiles<SkipZero, 16>(d, s, n, rows, spacing, across, down);
    if (least >= 8) return transpose_tiles<SkipZero, 8>(d, s, n, rows, spacing, across, down);
    transpose_bytes<SkipZero>(d, s, n, rows, spacing, across, down);
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// Wider registers take wider tiles: register k holds in its 16-byte lane l
// the 16 source bytes of screen column c0 + 16 l + k, so that the same four
// rounds in each lane leave in register j the whole piece of screen row
// r0 + j (r0 + 15 - j when the runs were read backwards), 32 or 64 bytes
// stored in one.
template <bool SkipZero>
__attribute__((target("avx2"), always_inline)) inline void tile_avx2(uint8_t* d, const uint8_t* s, uint32_t spacing,
                                                      int64_t across, int down) {
    __m256i m[16];
    const uint8_t* p = down > 0 ? s : s - 15;
    const int64_t sixteen = 16 * across;
    for (int k = 0; k < 16; ++k, p += across)
        m[k] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + sixteen), reinterpret_cast<const __m128i*>(p));
    for (int round = 0; round < 4; ++round) {
        __m256i t[16];
        for (int i = 0; i < 8; ++i) {
            t[2 * i] = _mm256_unpacklo_epi8(m[i], m[i + 8]);
            t[2 * i + 1] = _mm256_unpackhi_epi8(m[i], m[i + 8]);
        }
        for (int k = 0; k < 16; ++k) m[k] = t[k];
    }
    const int64_t pitch = down > 0 ? int64_t(spacing) : -int64_t(spacing);
    uint8_t* const base = down > 0 ? d : d + 15 * int64_t(spacing);
    for (int j = 0; j < 16; ++j) {
        __m256i* const to = reinterpret_cast<__m256i*>(base + j * pitch);
        __m256i v = m[j];
        if constexpr (SkipZero)
            v = _mm256_blendv_epi8(v, _mm256_loadu_si256(to), _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
        _mm256_storeu_si256(to, v);
    }
}

// The four rounds of tile16 in each 16-byte lane of sixteen registers.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void turn_lanes(__m512i* m) {
    for (int round = 0; round < 4; ++round) {
        __m512i t[16];
        for (int i = 0; i < 8; ++i) {
            t[2 * i] = _mm512_unpacklo_epi8(m[i], m[i + 8]);
            t[2 * i + 1] = _mm512_unpackhi_epi8(m[i], m[i + 8]);
        }
        for (int k = 0; k < 16; ++k) m[k] = t[k];
    }
}

// A whole piece of a screen row; with SkipZero its 0s leave the bytes there.
template <bool SkipZero>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void store_row(uint8_t* to, __m512i v) {
    if constexpr (SkipZero) _mm512_mask_storeu_epi8(to, _mm512_test_epi8_mask(v, v), v);
    else _mm512_storeu_si512(to, v);
}

template <bool SkipZero>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void tile_avx512(uint8_t* d, const uint8_t* s,
                                                                    uint32_t spacing, int64_t across, int down) {
    __m512i m[16];
    const uint8_t* p = down > 0 ? s : s - 15;
    const int64_t sixteen = 16 * across;
    for (int k = 0; k < 16; ++k, p += across) {
        const auto run = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
        const uint8_t* const later = p + sixteen;
        __m512i v = _mm512_zextsi128_si512(run(p));
        v = _mm512_inserti32x4(v, run(later), 1);
        v = _mm512_inserti32x4(v, run(p + 2 * sixteen), 2);
        m[k] = _mm512_inserti32x4(v, run(later + 2 * sixteen), 3);
    }
    turn_lanes(m);
    const int64_t pitch = down > 0 ? int64_t(spacing) : -int64_t(spacing);
    uint8_t* const base = down > 0 ? d : d + 15 * int64_t(spacing);
    for (int j = 0; j < 16; ++j) store_row<SkipZero>(base + j * pitch, m[j]);
}

// Two 32-byte runs in one register: the one at p in the low half, the one
// at p + apart in the high half. (The all-ones mask is the plain insert; the
// unmasked form draws a false may-be-uninitialised warning from some
// compilers.)
__attribute__((target("avx512f"), always_inline)) inline __m512i run_pair(const uint8_t* p, int64_t apart) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + apart));
    return _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(low), high, 1);
}

// A tile 64 wide and 32 tall. Its 32-byte runs go two to a register, so that
// half as many lanes are assembled as from 16-byte runs: after the four
// rounds, register j of the left 32 columns holds in its lanes the 16-byte
// pieces of rows j and 16 + j, columns 0-15 and 16-31, and that of the right
// 32 columns the same of columns 32-63; one two-register permutation of
// 8-byte pieces then makes each whole row.
template <bool SkipZero>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void tile_avx512_tall(uint8_t* d, const uint8_t* s,
                                                                                         uint32_t spacing,
                                                                                         int64_t across, int down) {
    const uint8_t* p = down > 0 ? s : s - 31;
    const int64_t sixteen = 16 * across;
    __m512i left[16], right[16];
    for (int k = 0; k < 16; ++k, p += across) left[k] = run_pair(p, sixteen);
    turn_lanes(left);
    p += sixteen;
    for (int k = 0; k < 16; ++k, p += across) right[k] = run_pair(p, sixteen);
    turn_lanes(right);
    const __m512i upper_rows = _mm512_set_epi64(13, 12, 9, 8, 5, 4, 1, 0);
    const __m512i lower_rows = _mm512_set_epi64(15, 14, 11, 10, 7, 6, 3, 2);
    const int64_t pitch = down > 0 ? int64_t(spacing) : -int64_t(spacing);
    uint8_t* const base = down > 0 ? d : d + 31 * int64_t(spacing);
    for (int j = 0; j < 16; ++j) {
        store_row<SkipZero>(base + j * pitch, _mm512_permutex2var_epi64(left[j], upper_rows, right[j]));
        store_row<SkipZero>(base + (16 + j) * pitch, _mm512_permutex2var_epi64(left[j], lower_rows, right[j]));
    }
}

// Tiles 32 wide and 16 tall; a block less wide takes the baseline's.
template <bool SkipZero>
__attribute__((target("avx2"))) void transpose_rows_avx2(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows,
                                                         uint32_t spacing, int64_t across, int down) {
    if (n < 32 || rows < 16) return transpose_rows_sse2<SkipZero>(d, s, n, rows, spacing, across, down);
    for (uint32_t r0 = 0;;) {
        for (uint32_t c0 = 0;;) {
            tile_avx2<SkipZero>(d + r0 * spacing + c0, s + int64_t(r0) * down + int64_t(c0) * across, spacing,
                                across, down);
            if (!next_tile(c0, 32, n)) break;
        }
        if (!next_tile(r0, 16, uint32_t(rows))) break;
    }
}

// Tiles 64 wide and Tall tall, each kind in a loop of its own: the two
// tiles inlined into one loop share their registers worse.
template <bool SkipZero, uint32_t Tall>
__attribute__((target("avx512f,avx512bw"), noinline)) void tiles_avx512(uint8_t* d, const uint8_t* s, uint32_t n,
                                                                         int16_t rows, uint32_t spacing,
                                                                         int64_t across, int down) {
    for (uint32_t r0 = 0;;) {
        for (uint32_t c0 = 0;;) {
            uint8_t* const to = d + r0 * spacing + c0;
            const uint8_t* const from = s + int64_t(r0) * down + int64_t(c0) * across;
            if constexpr (Tall == 32) tile_avx512_tall<SkipZero>(to, from, spacing, across, down);
            else tile_avx512<SkipZero>(to, from, spacing, across, down);
            if (!next_tile(c0, 64, n)) break;
        }
        if (!next_tile(r0, Tall, uint32_t(rows))) break;
    }
}

// Tiles 64 wide, and 32 tall where the block is, else 16; a block less wide
// takes the narrower registers'.
template <bool SkipZero>
__attribute__((target("avx512f,avx512bw"))) void transpose_rows_avx512(uint8_t* d, const uint8_t* s, uint32_t n,
                                                                       int16_t rows, uint32_t spacing,
                                                                       int64_t across, int down) {
    if (n < 64 || rows < 16) return transpose_rows_avx2<SkipZero>(d, s, n, rows, spacing, across, down);
    if (rows >= 32) return tiles_avx512<SkipZero, 32>(d, s, n, rows, spacing, across, down);
    tiles_avx512<SkipZero, 16>(d, s, n, rows, spacing, across, down);
}

using TransposeRowsFn = void (*)(uint8_t*, const uint8_t*, uint32_t, int16_t, uint32_t, int64_t, int);

template <bool SkipZero>
void transpose_rows_first(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing,
                          int64_t across, int down);

// Constant-initialised, so that a blit before the dynamic initialisation
// still finds a copy: the first call chooses for the processor.
TransposeRowsFn transpose_rows_here[2] = {transpose_rows_first<false>, transpose_rows_first<true>};

template <bool SkipZero>
void transpose_rows_first(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing,
                          int64_t across, int down) {
    transpose_rows_here[SkipZero] =
        pc_vram_choose_copy<TransposeRowsFn>(false, transpose_rows_avx512<SkipZero>, transpose_rows_avx2<SkipZero>,
                                             transpose_rows_sse2<SkipZero>, transpose_bytes<SkipZero>);
    transpose_rows_here[SkipZero](d, s, n, rows, spacing, across, down);
}

}  // namespace

void pc_vram_transpose_choose_again() {
    transpose_rows_here[0] = transpose_rows_first<false>;
    transpose_rows_here[1] = transpose_rows_first<true>;
}
#else
using TransposeRowsFn = void (*)(uint8_t*, const uint8_t*, uint32_t, int16_t, uint32_t, int64_t, int);
#if defined(__SSE2__)
TransposeRowsFn transpose_rows_here[2] = {transpose_rows_sse2<false>, transpose_rows_sse2<true>};
#else
TransposeRowsFn transpose_rows_here[2] = {transpose_bytes<false>, transpose_bytes<true>};
#endif

}  // namespace

void pc_vram_transpose_choose_again() {
#if defined(__SSE2__)
    if (pc_vram_copies_may(16)) {
        transpose_rows_here[0] = transpose_rows_sse2<false>;
        transpose_rows_here[1] = transpose_rows_sse2<true>;
        return;
    }
#endif
    transpose_rows_here[0] = transpose_bytes<false>;
    transpose_rows_here[1] = transpose_bytes<true>;
}
#endif

void pc_vram_transpose_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing,
                            int64_t across, int down, bool skip_zero) {
    transpose_rows_here[skip_zero](d, s, n, rows, spacing, across, down);
}
