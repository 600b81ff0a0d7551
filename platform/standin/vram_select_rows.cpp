// The row block's transparent rows in order: each source byte that is not 0
// replaces the byte there. By the widest registers the processor has, chosen
// at the first call: with 64-byte registers a row of up to 64 pixels is one
// masked load and one masked store, which touch no byte outside the row.
#include "platform/standin/vram_row_copy.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// Pieces of 16 bytes, the last overlapping the one before (a select applied
// twice leaves what it left once); below 16 bytes, or without Pieces, byte
// by byte.
template <bool Pieces>
void select_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step) {
    for (; rows > 0; --rows, d += spacing, s += step) {
#if defined(__SSE2__)
        if (Pieces && n >= 16) {
            for (uint32_t i = 0;; i += 16) {
                if (i + 16 > n) i = n - 16;
                __m128i* const to = reinterpret_cast<__m128i*>(d + i);
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                _mm_storeu_si128(to, pc_vram_select_nonzero(v, _mm_loadu_si128(to)));
                if (i + 16 == n) break;
            }
            continue;
        }
#endif
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t v = s[i];
            d[i] = v != 0 ? v : d[i];
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void select_rows_avx2(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows,
                                                      uint32_t spacing, int64_t step) {
    if (n < 32) {
        select_rows<true>(d, s, n, rows, spacing, step);
        return;
    }
    const __m256i zero = _mm256_setzero_si256();
    for (; rows > 0; --rows, d += spacing, s += step) {
        for (uint32_t i = 0;; i += 32) {
            if (i + 32 > n) i = n - 32;
            __m256i* const to = reinterpret_cast<__m256i*>(d + i);
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            const __m256i old = _mm256_loadu_si256(to);
            _mm256_storeu_si256(to, _mm256_blendv_epi8(v, old, _mm256_cmpeq_epi8(v, zero)));
            if (i + 32 == n) break;
        }
    }
}

__attribute__((target("avx512f,avx512bw"))) void select_rows_avx512(uint8_t* d, const uint8_t* s, uint32_t n,
                                                                    int16_t rows, uint32_t spacing, int64_t step) {
    if (n == 0) return;
    const uint32_t before_last = (n - 1) / 64 * 64;  // the last piece holds 1 to 64 bytes
    const __mmask64 last = n - before_last == 64 ? ~__mmask64(0) : (__mmask64(1) << (n - before_last)) - 1;
    for (; rows > 0; --rows, d += spacing, s += step) {
        for (uint32_t i = 0; i < before_last; i += 64) {
            const __m512i v = _mm512_loadu_si512(s + i);
            _mm512_mask_storeu_epi8(d + i, _mm512_test_epi8_mask(v, v), v);
        }
        const __m512i v = _mm512_maskz_loadu_epi8(last, s + before_last);
        _mm512_mask_storeu_epi8(d + before_last, _mm512_test_epi8_mask(v, v), v);
    }
}

using SelectRowsFn = void (*)(uint8_t*, const uint8_t*, uint32_t, int16_t, uint32_t, int64_t);

void select_rows_first(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step);

// Constant-initialised, so that a blit before the dynamic initialisation
// still finds a copy: the first call chooses for the processor.
SelectRowsFn select_rows_here = select_rows_first;

void select_rows_first(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step) {
    select_rows_here =
        pc_vram_choose_copy<SelectRowsFn>(false, select_rows_avx512, select_rows_avx2, select_rows<true>,
                                           select_rows<false>);
    select_rows_here(d, s, n, rows, spacing, step);
}
#endif

}  // namespace

void pc_vram_select_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step) {
#if defined(__x86_64__) && defined(__GNUC__)
    select_rows_here(d, s, n, rows, spacing, step);
#else
    select_rows<true>(d, s, n, rows, spacing, step);
#endif
}

void pc_vram_select_choose_again() {
#if defined(__x86_64__) && defined(__GNUC__)
    select_rows_here = select_rows_first;
#endif
}
