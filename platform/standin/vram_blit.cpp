// A blitter's block into video memory, row by row where the column walk's
// result allows it.
//
// In the unchained layout a screen row is contiguous in the interleaved plane
// store: pixel c of a row whose first pixel is in plane p at offset o is byte
// 4 o + p + c. So when every store is a plain CPU byte store (write mode 0,
// replace, no rotation, Bit Mask FFh, Set/Reset off, no access log), when no
// two pixels of the block share a byte, and when nothing can happen during
// the walk's port writes (no interrupt pending, no event due, no port log),
// the order of the stores cannot show: a row goes in by memcpy, by a
// vectorised select of the non-zero bytes, or by a gather through the column
// offsets. Everything else takes the column walk itself. At the end, the
// rotated draw's turned block, on the same conditions.
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/standin/internal.h"

namespace {

constexpr uint32_t RING_BYTES = 0x40000;  // the plane store, as bytes

bool rows_allowed = true;

// The source offsets of a block's screen columns relative to the first, as
// plain sums (the walk takes them modulo 64 Ki), with their least and most.
struct ColumnTable {
    std::vector<int32_t> offsets;
    int32_t least, most;
};

// One row's stores in a run of the plane store that does not wrap.
// A short row's copy in 16-byte pieces, the last one overlapping, costs
// less than a call of memcpy; long rows go to memcpy. (The empty asm keeps
// the compiler from turning the pieces back into a call.)
inline void copy_row(uint8_t* __restrict d, const uint8_t* __restrict s, uint32_t n) {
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
// source.
void copy_rows(uint8_t* d, const uint8_t* s, uint32_t n, int16_t rows, uint32_t spacing, int64_t step) {
    for (; rows > 0; --rows, d += spacing, s += step) copy_row(d, s, n);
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

template <bool SkipZero>
void store_forward(uint8_t* __restrict d, const uint8_t* __restrict s, uint32_t n) {
    if constexpr (!SkipZero) {
        copy_row(d, s, n);
    } else {
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t v = s[i];
            d[i] = v != 0 ? v : d[i];
        }
    }
}

#if defined(__SSE2__)
// v where it is not 0, else the byte already there: applied twice to a byte
// it gives the same, so the last piece of a row may overlap the one before.
inline __m128i select_nonzero(__m128i v, __m128i old) {
    return _mm_or_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), old));
}

// Every other byte of the 31 from s on: the even ones of s[0..15] and the
// odd ones of s[15..30], so that nothing past the last pixel is read.
inline __m128i halved_piece(const uint8_t* s) {
    const __m128i lo = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), _mm_set1_epi16(0xFF));
    const __m128i hi = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 15)), 8);
    return _mm_packus_epi16(lo, hi);
}
#endif

// Every other source byte, which the compiler can vectorise.
template <bool SkipZero>
void store_halved(uint8_t* __restrict d, const uint8_t* __restrict s, uint32_t n) {
#if defined(__SSE2__)
    if (n >= 16) {
        for (uint32_t i = 0;; i += 16) {
            if (i + 16 > n) i = n - 16;
            __m128i* const to = reinterpret_cast<__m128i*>(d + i);
            const __m128i v = halved_piece(s + 2 * i);
            _mm_storeu_si128(to, SkipZero ? select_nonzero(v, _mm_loadu_si128(to)) : v);
            if (i + 16 == n) return;
        }
    }
#endif
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t v = s[2 * i];
        if constexpr (SkipZero) {
            d[i] = v != 0 ? v : d[i];
        } else {
            d[i] = v;
        }
    }
}

// s points at the source of the row's first pixel; the row runs backwards.
template <bool SkipZero>
void store_backward(uint8_t* __restrict d, const uint8_t* __restrict s, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t v = *(s - i);
        if constexpr (SkipZero) {
            d[i] = v != 0 ? v : d[i];
        } else {
            d[i] = v;
        }
    }
}

// v, or with Select where v is 0 the byte that was there, without a branch
// that the picture would decide.
template <bool Select>
inline uint8_t selected(uint8_t v, uint8_t old) {
    if constexpr (!Select) return v;
    const uint8_t keep = uint8_t(-uint8_t(v == 0));
    return uint8_t(v | (old & keep));
}

// A screen row's source bytes through the column offsets, stored (Select:
// the non-zero ones only).
template <bool Select>
void gather_row(uint8_t* __restrict out, const uint8_t* __restrict view, uint16_t s,
                const ColumnTable& columns, uint32_t n) {
    const int32_t lo = int32_t(s) + columns.least;
    const int32_t hi = int32_t(s) + columns.most;
    const int32_t* const off = columns.offsets.data();
    if (lo >= 0 && hi <= 0xFFFF) {  // the row does not wrap in its segment
        const uint8_t* const base = view + s;
        for (uint32_t i = 0; i < n; ++i) out[i] = selected<Select>(base[off[i]], out[i]);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) out[i] = selected<Select>(view[uint16_t(int32_t(s) + off[i])], out[i]);
}

// The walk's offsets along one axis, relative to its start.
void walk_offsets(const PcBlitStep& step, int32_t acc, int16_t count, ColumnTable& out) {
    out.offsets.resize(size_t(count));
    const int32_t whole = int16_t(step.whole);
    const int32_t carry = int16_t(step.carry);
    int32_t offset = 0;
    out.least = out.most = 0;
    for (int16_t i = 0; i < count; ++i) {
        out.offsets[size_t(i)] = offset;
        out.least = std::min(out.least, offset);
        out.most = std::max(out.most, offset);
        offset += whole;
        acc += step.remainder;
        if (acc >= step.limit) {
            acc -= step.limit;
            offset += carry;
        }
    }
}

enum class Columns { forward, backward, halved, gathered };

// Whether the source of a screen row runs forwards or backwards byte by byte,
// forwards every other byte (a block drawn at half its size), or goes by the
// column offsets.
Columns columns_kind(const PcBlitStep& across) {
    if (across.remainder == 0 || across.carry == 0) {
        if (across.whole == 1) return Columns::forward;
        if (across.whole == 0xFFFF) return Columns::backward;
        if (across.whole == 2) return Columns::halved;
    }
    return Columns::gathered;
}

// The bytes a row of n screen pixels reads, from its first: forwards or
// backwards.
template <Columns Kind>
constexpr int64_t row_span(uint32_t n) {
    return Kind == Columns::halved ? 2 * int64_t(n) - 1 : int64_t(n) - 1;
}

bool write_path_plain() {
    const uint8_t kind = pc_vga_fast.write_kind;
    return kind == PC_VGA_WRITE_CPU || kind == PC_VGA_WRITE_ONE_PLANE;
}

// Rows start 4 x row_bytes bytes apart on the ring of the plane store: they
// are disjoint when that spacing holds a row and the block does not wrap
// round onto itself.
bool rows_disjoint(const PcBlitBlock& b) {
    if (b.rows == 1) return true;
    const uint64_t spacing = 4u * uint64_t(b.row_bytes);
    return spacing >= uint64_t(b.cols) &&
           spacing * uint64_t(b.rows - 1) + uint64_t(b.plane) + uint64_t(b.cols) <= RING_BYTES;
}

// The block's columns from the one at b.src, b.dst, b.plane on, whose walk
// across has its accumulator at across_acc.
template <bool SkipZero, Columns Kind>
void blit_rows(const PcBlitBlock& b, int32_t across_acc, const ColumnTable* columns) {
    uint8_t* const ring = reinterpret_cast<uint8_t*>(pc_vga_planes);
    const uint8_t* const view = b.src_view;
    const uint32_t n = uint32_t(b.cols);
    const uint32_t spacing = 4u * b.row_bytes;
    uint32_t start = (4u * b.dst + b.plane) % RING_BYTES;
    uint16_t s = b.src;
    if constexpr (Kind != Columns::gathered) {
        // A fixed step down and a block that wraps nowhere, the common case:
        // plain pointers.
        if (b.down.remainder == 0 || b.down.carry == 0) {
            const int64_t step = int16_t(b.down.whole);
            const int64_t first = s;
            const int64_t last = first + step * (b.rows - 1);
            const int64_t lo = std::min(first, last);
            const int64_t hi = std::max(first, last);
            const int64_t span = row_span<Kind>(n);
            const bool source_whole = Kind == Columns::backward ? lo >= span && hi <= 0xFFFF
                                                                 : lo >= 0 && hi + span <= 0xFFFF;
            if (source_whole && start + uint64_t(spacing) * uint64_t(b.rows - 1) + n <= RING_BYTES) {
                uint8_t* d = ring + start;
                const uint8_t* from = view + s;
                if constexpr (Kind == Columns::forward && !SkipZero) {
                    copy_rows_here(d, from, n, b.rows, spacing, step);
                    return;
                }
                for (int16_t r = b.rows; r > 0; --r) {
                    if constexpr (Kind == Columns::forward) store_forward<SkipZero>(d, from, n);
                    if constexpr (Kind == Columns::halved) store_halved<SkipZero>(d, from, n);
                    if constexpr (Kind == Columns::backward) store_backward<SkipZero>(d, from, n);
                    d += spacing;
                    from += step;
                }
                return;
            }
        }
    }
    // Gathered rows: where source rows may be drawn again (a stretched
    // block) each is gathered once into a buffer; otherwise straight into
    // video memory.
    static std::vector<uint8_t> row_buffer;
    const bool rows_repeat = b.down.whole == 0;
    if constexpr (Kind == Columns::gathered) {
        if (rows_repeat) row_buffer.resize(n);
    }
    bool gathered = false;
    uint16_t gathered_from = 0;
    int32_t acc = 0;
    for (int16_t r = b.rows; r > 0; --r) {
        bool fits = start + n <= RING_BYTES;
        if constexpr (Kind == Columns::forward || Kind == Columns::halved)
            fits = fits && int64_t(s) + row_span<Kind>(n) <= 0xFFFF;
        if constexpr (Kind == Columns::backward) fits = fits && int64_t(s) >= row_span<Kind>(n);
        if (fits) {
            if constexpr (Kind == Columns::forward) store_forward<SkipZero>(ring + start, view + s, n);
            if constexpr (Kind == Columns::backward) store_backward<SkipZero>(ring + start, view + s, n);
            if constexpr (Kind == Columns::halved) store_halved<SkipZero>(ring + start, view + s, n);
            if constexpr (Kind == Columns::gathered) {
                if (!rows_repeat) {
                    gather_row<SkipZero>(ring + start, view, s, *columns, n);
                } else {
                    if (!gathered || gathered_from != s) {
                        gather_row<false>(row_buffer.data(), view, s, *columns, n);
                        gathered = true;
                        gathered_from = s;
                    }
                    store_forward<SkipZero>(ring + start, row_buffer.data(), n);
                }
            }
        } else {
            // A row that wraps in its source segment or round the plane
            // store: pixel by pixel, the offsets wrapping as the walk's do.
            uint16_t sc = s;
            int32_t column_acc = across_acc;
            for (uint32_t c = 0; c < n; ++c) {
                const uint8_t v = view[sc];
                if (!SkipZero || v != 0) ring[(start + c) % RING_BYTES] = v;
                pc_blit_step(sc, column_acc, b.across);
            }
        }
        start = (start + spacing) % RING_BYTES;
        pc_blit_step(s, acc, b.down);
    }
}

template <bool SkipZero>
void blit_rows_of_kind(const PcBlitBlock& b, int32_t across_acc) {
    switch (columns_kind(b.across)) {
    case Columns::forward: blit_rows<SkipZero, Columns::forward>(b, across_acc, nullptr); return;
    case Columns::backward: blit_rows<SkipZero, Columns::backward>(b, across_acc, nullptr); return;
    case Columns::halved: blit_rows<SkipZero, Columns::halved>(b, across_acc, nullptr); return;
    case Columns::gathered: {
        static ColumnTable columns;
        walk_offsets(b.across, across_acc, b.cols, columns);
        blit_rows<SkipZero, Columns::gathered>(b, across_acc, &columns);
        return;
    }
    }
}

uint8_t mask_of(uint32_t plane) { return uint8_t(0x11u << (plane & 3)); }

// Where the walk stands: the column about to be stored, its plane already
// enabled in the Map Mask.
struct WalkAt {
    int16_t column;
    uint16_t dst;     // the column's byte
    uint8_t plane;
    uint16_t src;     // the column's first source byte
    int32_t acc;      // the walk across
};

void step_columns(const PcBlitBlock& b, WalkAt& at, int16_t n) {
    at.column = int16_t(at.column + n);
    at.dst = uint16_t(at.dst + ((at.plane + uint32_t(n)) >> 2));
    at.plane = uint8_t((at.plane + uint32_t(n)) & 3);
    if (b.across.remainder == 0 || b.across.carry == 0) {  // the accumulator never counts
        at.src = uint16_t(at.src + uint32_t(n) * b.across.whole);
        return;
    }
    for (int16_t i = 0; i < n; ++i) pc_blit_step(at.src, at.acc, b.across);
}

// One column by the walk itself, with the stand-in's accessors (each store
// takes whatever path the registers give it at that moment), and the port
// write that enables the next plane.
void walk_one_column(const PcBlitBlock& b, WalkAt& at) {
    uint16_t s = at.src;
    uint16_t d = at.dst;
    int32_t acc = 0;
    for (int16_t r = b.rows; r > 0; --r) {
        const uint8_t v = b.src_view[s];
        if (!b.skip_zero || v != 0) pc_vram_write8(d, v);
        d = uint16_t(d + b.row_bytes);
        pc_blit_step(s, acc, b.down);
    }
    step_columns(b, at, 1);
    pc_out8(0x3C5, mask_of(at.plane));
}

// The next n columns row by row, then what their n port writes leave.
void rows_of_columns(const PcBlitBlock& b, WalkAt& at, int16_t n) {
    PcBlitBlock part = b;
    part.src = at.src;
    part.dst = at.dst;
    part.plane = at.plane;
    part.cols = n;
    ++pc_counter.blits_by_rows;
    if (b.skip_zero) blit_rows_of_kind<true>(part, at.acc);
    else blit_rows_of_kind<false>(part, at.acc);
    step_columns(b, at, n);
    pc_ports_account_writes(uint32_t(n));
    pc_vga_out8(0x3C5, mask_of(at.plane));
}

}  // namespace

void pc_vram_blit(const PcBlitBlock& block) {
    // The common case at once: the whole block row by row, and all its port
    // writes (the index, the first mask, one after each column) in one.
    // Whether the write path is plain does not depend on the Map Mask. (The
    // block is read in place: a copy of it would wait for the caller's
    // stores of its fields.)
    if (block.plane <= 3 && rows_allowed && block.cols >= 1 && block.rows >= 1 && write_path_plain() &&
        rows_disjoint(block) && pc_ports_uneventful_writes() >= uint32_t(block.cols) + 2) {
        pc_ports_account_writes(2);
        pc_vga_out8(0x3C4, 0x02);
        ++pc_counter.blits_by_rows;
        if (block.skip_zero) blit_rows_of_kind<true>(block, 0);
        else blit_rows_of_kind<false>(block, 0);
        pc_ports_account_writes(uint32_t(block.cols));
        pc_vga_out8(0x3C5, mask_of(uint32_t(block.plane) + uint32_t(block.cols)));
        return;
    }
    PcBlitBlock b = block;
    b.plane &= 3;
    WalkAt at{0, b.dst, b.plane, b.src, 0};
    if (pc_ports_uneventful_writes() >= 2) {
        pc_ports_account_writes(2);
        pc_vga_out8(0x3C4, 0x02);
        pc_vga_out8(0x3C5, mask_of(b.plane));
    } else {
        pc_out8(0x3C4, 0x02);
        pc_out8(0x3C5, mask_of(b.plane));
    }
    if (b.rows < 1) {  // the walk still enables each next plane
        for (; at.column < b.cols; step_columns(b, at, 1)) pc_out8(0x3C5, mask_of(at.plane + 1));
        return;
    }
    // Row by row as far as nothing can happen in between; at a port write
    // that lets an interrupt in or meets an event, the walk takes one column
    // itself, and the rest is looked at again.
    while (at.column < b.cols) {
        const int16_t left = int16_t(b.cols - at.column);
        const uint32_t quiet = rows_allowed && write_path_plain() ? pc_ports_uneventful_writes() : 0;
        const int16_t n = int16_t(quiet < uint32_t(left) ? quiet : uint32_t(left));
        PcBlitBlock part = b;
        part.plane = at.plane;
        part.cols = n;
        if (n > 0 && rows_disjoint(part)) rows_of_columns(b, at, n);
        else walk_one_column(b, at);
    }
}

void pc_vram_blit_rows_allow(bool allowed) { rows_allowed = allowed; }

// ---------------------------------------------------------------------------
// The turned block. When every store is a plain byte store and none of the
// walk's port writes can meet an event, the walk goes in as it is, column by
// column, but with its arithmetic out of the loop: the source point of a
// pixel is the column's plus the row's (each a count of whole steps taken
// from a table), and the rows a column draws are an interval found in the
// tables, since along a column the source point moves one way on each axis.
// The Map Mask writes are counted, and the last one is made.

namespace {

// The whole steps that k steps of `step` / 8192 gather, for k below n, and
// for each count t up to the last the least k that gathers t or more.
struct StepCounts {
    std::vector<int32_t> whole;
    std::vector<int32_t> reached;
    int32_t n = 0;

    // The least k below n that gathers t or more whole steps, n when none does.
    int32_t first_reaching(int32_t t) const {
        if (t <= 0) return 0;
        return t < int32_t(reached.size()) ? reached[size_t(t)] : n;
    }
};

void count_steps(uint16_t step, int32_t n, StepCounts& out) {
    out.n = n;
    out.whole.resize(size_t(n));
    out.reached.clear();
    for (int32_t k = 0; k < n; ++k) {
        const int32_t whole = int32_t((uint32_t(k) * step) >> 13);
        out.whole[size_t(k)] = whole;
        while (int32_t(out.reached.size()) <= whole) out.reached.push_back(k);
    }
}

// One step of 1/8192 on: the whole steps it completes.
inline int32_t turn_step(uint16_t& acc, uint16_t step) {
    acc = uint16_t(acc + step);
    const int32_t whole = acc >> 13;
    acc &= 0x1FFF;
    return whole;
}

}  // namespace

bool pc_vram_blit_turned(const PcTurnBlock& b) {
    if (!rows_allowed || !write_path_plain()) return false;
    if (b.bw <= 0 || b.bh <= 0) return true;  // the walk has no pixel to look at
    if (pc_ports_uneventful_writes() < uint32_t(b.bw)) return false;

    static StepCounts along_s, along_c;  // down a column: Fs(j), Fc(j)
    static std::vector<uint16_t> row_src;
    static std::vector<uint32_t> row_dst;
    const int32_t bh = b.bh;
    const int32_t first_row = std::max<int32_t>(0, int32_t(b.clip_top) - b.y0);
    if (first_row >= bh) return true;
    if (b.y0 + first_row < 0) return false;  // rows above the table: only the walk knows which it reads
    ++pc_counter.blits_by_rows;
    count_steps(b.step_s, bh, along_s);
    count_steps(b.step_c, bh, along_c);
    row_src.resize(size_t(bh));
    row_dst.resize(size_t(bh));
    for (int32_t j = first_row; j < bh; ++j) {
        const int32_t fs = along_s.whole[size_t(j)];
        const int32_t fc = along_c.whole[size_t(j)];
        row_src[size_t(j)] = uint16_t(-b.fy * fs + b.fx * b.w * fc);
        row_dst[size_t(j)] = 4u * b.rows[b.y0 + j];
    }

    uint8_t* const ring = reinterpret_cast<uint8_t*>(pc_vga_planes);
    const uint8_t* const view = b.src_view;
    const uint16_t* const src_of_row = row_src.data();
    const uint32_t* const dst_of_row = row_dst.data();
    const int32_t w = b.w;
    const int32_t h = b.h;
    int16_t u = b.u;
    int16_t v = b.v;
    uint16_t p = b.src;
    uint16_t acc_u = 0;
    uint16_t acc_v = 0;
    uint32_t writes = 0;
    uint8_t last_mask = 0;
    for (int16_t i = 0; i < b.bw; ++i) {
        const int16_t X = int16_t(b.x0 + i);
        if (X >= b.clip_left) {
            // Counted from the edge the column enters the sprite by, the
            // source point is in it while 0 <= a < w and 0 <= c < h.
            const int32_t a = b.fy > 0 ? w - 1 - u : u;
            const int32_t c = b.fx > 0 ? v : h - 1 - v;
            const int32_t lo = std::max({first_row, along_s.first_reaching(-a), along_c.first_reaching(-c)});
            const int32_t hi = std::min({bh, along_s.first_reaching(w - a), along_c.first_reaching(h - c)});
            const uint32_t x = uint16_t(X);
            uint8_t drawn = 0;
            for (int32_t j = lo; j < hi; ++j) {
                const uint8_t colour = view[uint16_t(p + src_of_row[j])];
                if (colour != 0) ring[(dst_of_row[j] + x) & (RING_BYTES - 1)] = colour;
                drawn |= colour;
            }
            if (drawn != 0) {
                ++writes;
                last_mask = uint8_t(1u << (x & 3));
            }
        }
        const int32_t du = turn_step(acc_u, b.step_c);
        u = int16_t(u + b.fx * du);
        p = uint16_t(p + b.fx * du);
        const int32_t dv = turn_step(acc_v, b.step_s);
        v = int16_t(v + b.fy * dv);
        p = uint16_t(p + b.fy * w * dv);
    }
    if (writes != 0) {
        pc_ports_account_writes(writes);
        pc_vga_out8(0x3C4, 0x02);
        pc_vga_out8(0x3C5, last_mask);
    }
    return true;
}
