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
// vectorised select of the non-zero bytes, mirrored by a vector reverse, a
// block whose rows are the source's columns by a tiled transpose
// (vram_transposed_copy.cpp), or else by a gather through the column
// offsets. Everything else takes the column walk itself. The rotated draw's
// turned block, on the same conditions, is in vram_blit_turned.cpp.
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/standin/internal.h"
#include "platform/standin/vram_row_copy.h"

namespace {

// The source offsets of a block's screen columns relative to the first, as
// plain sums (the walk takes them modulo 64 Ki), with their least and most.
struct ColumnTable {
    std::vector<int32_t> offsets;
    int32_t least, most;
};

template <bool SkipZero>
void store_forward(uint8_t* __restrict d, const uint8_t* __restrict s, uint32_t n) {
    if constexpr (!SkipZero) {
        pc_vram_copy_row(d, s, n);
    } else {
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t v = s[i];
            d[i] = v != 0 ? v : d[i];
        }
    }
}

#if defined(__SSE2__)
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
            _mm_storeu_si128(to, SkipZero ? pc_vram_select_nonzero(v, _mm_loadu_si128(to)) : v);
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
    pc_vram_reverse_rows(d, s, n, 1, 0, 0, SkipZero);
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


// Rows start 4 x row_bytes bytes apart on the ring of the plane store: they
// are disjoint when that spacing holds a row and the block does not wrap
// round onto itself.
bool rows_disjoint(const PcBlitBlock& b) {
    if (b.rows == 1) return true;
    const uint64_t spacing = 4u * uint64_t(b.row_bytes);
    return spacing >= uint64_t(b.cols) &&
           spacing * uint64_t(b.rows - 1) + uint64_t(b.plane) + uint64_t(b.cols) <= PC_VRAM_RING_BYTES;
}

// The block's columns from the one at b.src, b.dst, b.plane on, whose walk
// across has its accumulator at across_acc.
template <bool SkipZero, Columns Kind>
void blit_rows(const PcBlitBlock& b, int32_t across_acc, const ColumnTable* columns) {
    uint8_t* const ring = reinterpret_cast<uint8_t*>(pc_vga_planes);
    const uint8_t* const view = b.src_view;
    const uint32_t n = uint32_t(b.cols);
    const uint32_t spacing = 4u * b.row_bytes;
    uint32_t start = (4u * b.dst + b.plane) % PC_VRAM_RING_BYTES;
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
            if (source_whole && start + uint64_t(spacing) * uint64_t(b.rows - 1) + n <= PC_VRAM_RING_BYTES) {
                uint8_t* d = ring + start;
                const uint8_t* from = view + s;
                if constexpr (Kind == Columns::forward) {
                    if constexpr (SkipZero) pc_vram_select_rows(d, from, n, b.rows, spacing, step);
                    else pc_vram_copy_rows(d, from, n, b.rows, spacing, step);
                    return;
                }
                if constexpr (Kind == Columns::backward) {
                    pc_vram_reverse_rows(d, from, n, b.rows, spacing, step, SkipZero);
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
        bool fits = start + n <= PC_VRAM_RING_BYTES;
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
                if (!SkipZero || v != 0) ring[(start + c) % PC_VRAM_RING_BYTES] = v;
                pc_blit_step(sc, column_acc, b.across);
            }
        }
        start = (start + spacing) % PC_VRAM_RING_BYTES;
        pc_blit_step(s, acc, b.down);
    }
}

inline bool step_fixed(const PcBlitStep& step) { return step.remainder == 0 || step.carry == 0; }

// A block whose screen rows are source columns (a sprite turned a quarter or
// mirrored across a diagonal): fixed steps, one byte either way down a screen
// column. When neither its source nor its rows wrap, it goes in as a
// transposed copy, and true is returned.
bool blit_transposed(const PcBlitBlock& b) {
    const uint16_t down_step = b.down.whole;
    if (!step_fixed(b.across) || !step_fixed(b.down) || (down_step != 1 && down_step != 0xFFFF)) return false;
    const int64_t across = int16_t(b.across.whole);
    const int down = down_step == 1 ? 1 : -1;
    // The corners of the source, as plain sums.
    const int64_t first = b.src;
    const int64_t to_last_row = int64_t(down) * (b.rows - 1);
    const int64_t to_last_column = across * (b.cols - 1);
    const int64_t lo = first + std::min<int64_t>(0, to_last_row) + std::min<int64_t>(0, to_last_column);
    const int64_t hi = first + std::max<int64_t>(0, to_last_row) + std::max<int64_t>(0, to_last_column);
    const uint32_t spacing = 4u * b.row_bytes;
    const uint32_t start = (4u * b.dst + b.plane) % PC_VRAM_RING_BYTES;
    if (lo < 0 || hi > 0xFFFF ||
        start + uint64_t(spacing) * uint64_t(b.rows - 1) + uint64_t(b.cols) > PC_VRAM_RING_BYTES)
        return false;
    uint8_t* const ring = reinterpret_cast<uint8_t*>(pc_vga_planes);
    pc_vram_transpose_rows(ring + start, b.src_view + b.src, uint32_t(b.cols), b.rows, spacing, across, down,
                           b.skip_zero);
    return true;
}

template <bool SkipZero>
void blit_rows_of_kind(const PcBlitBlock& b, int32_t across_acc) {
    const Columns kind = columns_kind(b.across);
    if (kind == Columns::gathered && blit_transposed(b)) return;
    switch (kind) {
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
    pc_out8(VGA_SEQ_DATA, pc_plane_mask(at.plane));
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
    pc_vga_out8(VGA_SEQ_DATA, pc_plane_mask(at.plane));
}

}  // namespace

void pc_vram_blit(const PcBlitBlock& block) {
    // The common case at once: the whole block row by row, and all its port
    // writes (the index, the first mask, one after each column) in one.
    // Whether the write path is plain does not depend on the Map Mask. (The
    // block is read in place: a copy of it would wait for the caller's
    // stores of its fields.)
    if (block.plane <= 3 && pc_vram_rows_allowed && block.cols >= 1 && block.rows >= 1 && pc_vram_write_path_plain() &&
        rows_disjoint(block) && pc_ports_uneventful_writes() >= uint32_t(block.cols) + 2) {
        pc_ports_account_writes(2);
        pc_vga_out8(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
        ++pc_counter.blits_by_rows;
        if (block.skip_zero) blit_rows_of_kind<true>(block, 0);
        else blit_rows_of_kind<false>(block, 0);
        pc_ports_account_writes(uint32_t(block.cols));
        pc_vga_out8(VGA_SEQ_DATA, pc_plane_mask(unsigned(block.plane) + unsigned(block.cols)));
        return;
    }
    PcBlitBlock b = block;
    b.plane &= 3;
    WalkAt at{0, b.dst, b.plane, b.src, 0};
    if (pc_ports_uneventful_writes() >= 2) {
        pc_ports_account_writes(2);
        pc_vga_out8(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
        pc_vga_out8(VGA_SEQ_DATA, pc_plane_mask(b.plane));
    } else {
        pc_out8(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
        pc_out8(VGA_SEQ_DATA, pc_plane_mask(b.plane));
    }
    if (b.rows < 1) {  // the walk still enables each next plane
        for (; at.column < b.cols; step_columns(b, at, 1)) pc_out8(VGA_SEQ_DATA, pc_plane_mask(at.plane + 1));
        return;
    }
    // Row by row as far as nothing can happen in between; at a port write
    // that lets an interrupt in or meets an event, the walk takes one column
    // itself, and the rest is looked at again.
    while (at.column < b.cols) {
        const int16_t left = int16_t(b.cols - at.column);
        const uint32_t quiet = pc_vram_rows_allowed && pc_vram_write_path_plain() ? pc_ports_uneventful_writes() : 0;
        const int16_t n = int16_t(quiet < uint32_t(left) ? quiet : uint32_t(left));
        PcBlitBlock part = b;
        part.plane = at.plane;
        part.cols = n;
        if (n > 0 && rows_disjoint(part)) rows_of_columns(b, at, n);
        else walk_one_column(b, at);
    }
}

bool pc_vram_rows_allowed = true;

void pc_vram_blit_rows_allow(bool allowed) { pc_vram_rows_allowed = allowed; }
