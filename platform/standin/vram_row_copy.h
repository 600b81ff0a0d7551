// Rows of bytes copied into the plane store, as the row block puts them in.
// Private to the stand-in's blits.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

// v where it is not 0, else the byte already there: applied twice to a byte
// it gives the same, so the last piece of a row may overlap the one before.
inline __m128i pc_vram_select_nonzero(__m128i v, __m128i old) {
    return _mm_or_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), old));
}
#endif

// One row's stores in a run of the plane store that does not wrap.
// A short row's copy in 16-byte pieces, the last one overlapping, costs
// less than a call of memcpy; long rows go to memcpy. (The empty asm keeps
// the compiler from turning the pieces back into a call.)
inline void pc_vram_copy_row(uint8_t* __restrict d, const uint8_t* __restrict s, uint32_t n) {
    if (n > 128) {
        std::memcpy(d, s, n);
        return;
    }
    if (n >= 16) {
        for (uint32_t i = 0; i + 16 < n; i += 16) {
            std::memcpy(d + i, s + i, 16);
            asm volatile("" ::: "memory");
        }
        std::memcpy(d + n - 16, s + n - 16, 16);
        return;
    }
    if (n >= 8) {
        uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        d[i] = s[i];
        asm volatile("" ::: "memory");
    }
}

// Rows of n bytes, spacing apart in the plane store, step apart in the
// source, by the widest copy the processor has.
void pc_vram_copy_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step);

// Rows of n bytes as pc_vram_copy_rows, with the source's 0s leaving the
// byte there (vram_select_rows.cpp).
void pc_vram_select_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step);
void pc_vram_select_choose_again();

// Mirrored rows: row r (of `rows`) is n bytes at d + r spacing, byte i of it
// the source byte at s + r step - i; with skip_zero a source byte of 0 leaves
// the byte there. By the widest registers the processor has.
void pc_vram_reverse_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step,
                          bool skip_zero);

// A transposed block: row r (of `rows`) is n bytes at d + r spacing, byte c
// of it the source byte at s + r down + c across, where down is 1 or -1;
// with skip_zero a source byte of 0 leaves the byte there. In square tiles,
// so that the source's columns are read whole and each row stored whole.
void pc_vram_transpose_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing,
                            int64_t across, int down, bool skip_zero);

// Whether the copies may take registers of this many bytes (see
// pc_vram_copies_limit). The transposed copy's choice is made again at its
// next call after pc_vram_transpose_choose_again().
bool pc_vram_copies_may(uint32_t bytes);
void pc_vram_transpose_choose_again();

#if defined(__x86_64__) && defined(__GNUC__)
// The widest registers the copies may take here: 64 where the processor has
// AVX-512 with byte operations (and byte permutes, with_vbmi), 32 with AVX2,
// else 16 (SSE2, the baseline), each within pc_vram_copies_limit; 0 under a
// limit below 16.
uint32_t pc_vram_copy_width(bool with_vbmi);

// Of a copy's forms for registers of 64, 32 and 16 bytes and for none, the
// one pc_vram_copy_width allows.
template <typename Fn>
Fn pc_vram_choose_copy(bool with_vbmi, Fn wide64, Fn wide32, Fn wide16, Fn bytes) {
    switch (pc_vram_copy_width(with_vbmi)) {
    case 64: return wide64;
    case 32: return wide32;
    case 16: return wide16;
    default: return bytes;
    }
}
#endif
