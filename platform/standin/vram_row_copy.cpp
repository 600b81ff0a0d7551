// The row block's copies of whole rows, in order and mirrored, chosen for
// the processor at the first call where it has wider registers than the
// baseline.
#include "platform/standin/vram_row_copy.h"

#include "platform/standin/machine.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

uint32_t copies_widest = 64;

// Rows of n bytes, spacing apart in the plane store, step apart in the
// source.
void copy_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step) {
    for (; rows > 0; --rows, d += spacing, s += step) pc_vram_copy_row(d, s, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Rows of 32 bytes and more in pieces of Bytes, the last one overlapping the
// one before, in the processor's widest registers: a row of 64 bytes is one
// load and one store where there are 64-byte registers.
// (Packed records, since a template argument drops a typedef's alignment.)
typedef char Wide32 __attribute__((vector_size(32)));
typedef char Wide64 __attribute__((vector_size(64)));
struct __attribute__((packed, may_alias)) Piece32 {
    Wide32 bytes;
};
struct __attribute__((packed, may_alias)) Piece64 {
    Wide64 bytes;
};

template <typename P>
inline void copy_wide_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing,
                           int64_t step) {
    constexpr uint32_t Bytes = sizeof(P);
    static_assert(Bytes == 32 || Bytes == 64);
    for (; rows > 0; --rows, d += spacing, s += step) {
        for (uint32_t i = 0; i + Bytes < n; i += Bytes) {
            reinterpret_cast<P*>(d + i)->bytes = reinterpret_cast<const P*>(s + i)->bytes;
            asm volatile("" ::: "memory");
        }
        reinterpret_cast<P*>(d + n - Bytes)->bytes = reinterpret_cast<const P*>(s + n - Bytes)->bytes;
    }
}

__attribute__((target("avx2"))) void copy_rows_avx2(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows,
                                                    uint32_t spacing, int64_t step) {
    if (n < 32 || n > 128) copy_rows(d, s, n, rows, spacing, step);
    else copy_wide_rows<Piece32>(d, s, n, rows, spacing, step);
}

__attribute__((target("avx512f,avx512bw"))) void copy_rows_avx512(uint8_t* d, const uint8_t* s, uint32_t n,
                                                                  int16_t rows, uint32_t spacing, int64_t step) {
    if (n < 32 || n > 256) copy_rows(d, s, n, rows, spacing, step);
    else if (n < 64) copy_wide_rows<Piece32>(d, s, n, rows, spacing, step);
    else copy_wide_rows<Piece64>(d, s, n, rows, spacing, step);
}

using CopyRowsFn = void (*)(uint8_t*, const uint8_t*, uint32_t, int16_t, uint32_t, int64_t);

void copy_rows_first(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step);

// Constant-initialised, so that a blit before the dynamic initialisation
// still finds a copy: the first call chooses for the processor.
CopyRowsFn copy_rows_here = copy_rows_first;

void copy_rows_first(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step) {
    copy_rows_here = pc_vram_choose_copy<CopyRowsFn>(false, copy_rows_avx512, copy_rows_avx2, copy_rows, copy_rows);
    copy_rows_here(d, s, n, rows, spacing, step);
}

void copy_rows_choose_again() { copy_rows_here = copy_rows_first; }
#else
constexpr auto copy_rows_here = copy_rows;
void copy_rows_choose_again() {}
#endif

// Mirrored rows: d[i] = s[-i] for i below n, with SkipZero only where that
// is not 0. A row of 8 bytes and more goes in pieces, the last overlapping
// the one before: a piece applied twice leaves what it left once, with or
// without the 0s skipped.

// The portable pieces: 8 bytes swapped end for end, the 0s skipped byte by
// byte.
template <bool SkipZero>
void reverse_row_portable(uint8_t* __restrict d, const uint8_t* __restrict s, uint32_t n) {
    if (SkipZero || n < 8) {
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t v = *(s - i);
            if constexpr (SkipZero) {
                d[i] = v != 0 ? v : d[i];
            } else {
                d[i] = v;
            }
        }
        return;
    }
    for (uint32_t i = 0;; i += 8) {
        if (i + 8 > n) i = n - 8;
        uint64_t v;
        std::memcpy(&v, s - i - 7, 8);
        v = __builtin_bswap64(v);
        std::memcpy(d + i, &v, 8);
        if (i + 8 == n) return;
    }
}

template <bool SkipZero>
void reverse_rows_portable(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing,
                           int64_t step) {
    for (; rows > 0; --rows, d += spacing, s += step) reverse_row_portable<SkipZero>(d, s, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
// 16 bytes end for end in the baseline's shuffles: the dwords, the words in
// each dword, the bytes in each word.
inline __m128i reversed_sse2(__m128i v) {
    v = _mm_shuffle_epi32(v, 0x1B);
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

template <bool SkipZero>
void reverse_rows_sse2(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step) {
    if (n < 16) {
        reverse_rows_portable<SkipZero>(d, s, n, rows, spacing, step);
        return;
    }
    for (; rows > 0; --rows, d += spacing, s += step) {
        for (uint32_t i = 0;; i += 16) {
            if (i + 16 > n) i = n - 16;
            __m128i* const to = reinterpret_cast<__m128i*>(d + i);
            const __m128i v = reversed_sse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s - i - 15)));
            _mm_storeu_si128(to, SkipZero ? pc_vram_select_nonzero(v, _mm_loadu_si128(to)) : v);
            if (i + 16 == n) break;
        }
    }
}

// With 32-byte registers: one byte shuffle in each half, then the halves
// swapped; rows below 32 bytes take the baseline.
template <bool SkipZero>
__attribute__((target("avx2"))) void reverse_rows_avx2(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows,
                                                       uint32_t spacing, int64_t step) {
    if (n < 32) {
        reverse_rows_sse2<SkipZero>(d, s, n, rows, spacing, step);
        return;
    }
    const __m256i order = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                                           10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    for (; rows > 0; --rows, d += spacing, s += step) {
        for (uint32_t i = 0;; i += 32) {
            if (i + 32 > n) i = n - 32;
            __m256i* const to = reinterpret_cast<__m256i*>(d + i);
            __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s - i - 31));
            v = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, order), 0x4E);
            if constexpr (SkipZero)
                v = _mm256_blendv_epi8(v, _mm256_loadu_si256(to), _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
            _mm256_storeu_si256(to, v);
            if (i + 32 == n) break;
        }
    }
}

// With 64-byte registers and a byte permute across them: a row of 64 bytes
// is one load, one permute and one store; rows below 64 bytes take the
// 32-byte registers. (The compiler's header builds the permute from an
// undefined register, which its uninitialised-use warning takes for a fault.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <bool SkipZero>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void reverse_rows_avx512(uint8_t* d, const uint8_t* s,
                                                                                uint32_t n, int16_t rows,
                                                                                uint32_t spacing, int64_t step) {
    if (n < 64) {
        reverse_rows_avx2<SkipZero>(d, s, n, rows, spacing, step);
        return;
    }
    alignas(64) static constexpr uint8_t backwards[64] = {
        63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42,
        41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20,
        19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0};
    const __m512i order = _mm512_load_si512(backwards);
    for (; rows > 0; --rows, d += spacing, s += step) {
        for (uint32_t i = 0;; i += 64) {
            if (i + 64 > n) i = n - 64;
            uint8_t* const to = d + i;
            __m512i v = _mm512_permutexvar_epi8(order, _mm512_loadu_si512(s - i - 63));
            if constexpr (SkipZero) v = _mm512_mask_blend_epi8(_mm512_test_epi8_mask(v, v), _mm512_loadu_si512(to), v);
            _mm512_storeu_si512(to, v);
            if (i + 64 == n) break;
        }
    }
}
#pragma GCC diagnostic pop

using ReverseRowsFn = void (*)(uint8_t*, const uint8_t*, uint32_t, int16_t, uint32_t, int64_t);

template <bool SkipZero>
void reverse_rows_first(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step);

// As copy_rows_here: constant-initialised, chosen at the first call.
ReverseRowsFn reverse_rows_here[2] = {reverse_rows_first<false>, reverse_rows_first<true>};

template <bool SkipZero>
void reverse_rows_first(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step) {
    reverse_rows_here[SkipZero] =
        pc_vram_choose_copy<ReverseRowsFn>(true, reverse_rows_avx512<SkipZero>, reverse_rows_avx2<SkipZero>,
                                           reverse_rows_sse2<SkipZero>, reverse_rows_portable<SkipZero>);
    reverse_rows_here[SkipZero](d, s, n, rows, spacing, step);
}

void reverse_rows_choose_again() {
    reverse_rows_here[0] = reverse_rows_first<false>;
    reverse_rows_here[1] = reverse_rows_first<true>;
}
#else
using ReverseRowsFn = void (*)(uint8_t*, const uint8_t*, uint32_t, int16_t, uint32_t, int64_t);
constexpr ReverseRowsFn reverse_rows_here[2] = {reverse_rows_portable<false>, reverse_rows_portable<true>};
void reverse_rows_choose_again() {}
#endif

}  // namespace

void pc_vram_reverse_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step,
                          bool skip_zero) {
    reverse_rows_here[skip_zero](d, s, n, rows, spacing, step);
}

void pc_vram_copy_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step) {
    copy_rows_here(d, s, n, rows, spacing, step);
}

bool pc_vram_copies_may(uint32_t bytes) { return bytes <= copies_widest; }

#if defined(__x86_64__) && defined(__GNUC__)
uint32_t pc_vram_copy_width(bool with_vbmi) {
    __builtin_cpu_init();
    if (pc_vram_copies_may(64) && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        (!with_vbmi || __builtin_cpu_supports("avx512vbmi")))
        return 64;
    if (pc_vram_copies_may(32) && __builtin_cpu_supports("avx2")) return 32;
    return pc_vram_copies_may(16) ? 16 : 0;
}
#endif

void pc_vram_copies_limit(uint32_t bytes) {
    copies_widest = bytes;
    copy_rows_choose_again();
    reverse_rows_choose_again();
    pc_vram_transpose_choose_again();
    pc_vram_select_choose_again();
}
