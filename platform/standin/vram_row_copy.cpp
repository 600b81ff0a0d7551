// The row block's copy of whole rows, chosen for the processor at the first
// call where it has wider registers than the baseline.
#include "platform/standin/vram_row_copy.h"

namespace {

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
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) copy_rows_here = copy_rows_avx512;
    else copy_rows_here = __builtin_cpu_supports("avx2") ? copy_rows_avx2 : copy_rows;
    copy_rows_here(d, s, n, rows, spacing, step);
}
#else
constexpr auto copy_rows_here = copy_rows;
#endif

}  // namespace

void pc_vram_copy_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step) {
    copy_rows_here(d, s, n, rows, spacing, step);
}
