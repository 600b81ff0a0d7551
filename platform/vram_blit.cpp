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
// offsets. Everything else takes the column walk itself.
#include <cstring>
#include <vector>

#include "platform/internal.h"

namespace {

constexpr uint32_t RING_BYTES = 0x40000;  // the plane store, as bytes

bool rows_allowed = true;

// One row's stores in a run of the plane store that does not wrap.
template <bool SkipZero>
void store_forward(uint8_t* __restrict d, const uint8_t* __restrict s, uint32_t n) {
    if constexpr (!SkipZero) {
        std::memcpy(d, s, n);
    } else {
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t v = s[i];
            d[i] = v != 0 ? v : d[i];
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

template <bool SkipZero>
void store_gather(uint8_t* __restrict d, const uint8_t* __restrict view, uint16_t s,
                  const uint16_t* __restrict columns, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t v = view[uint16_t(s + columns[i])];
        if constexpr (SkipZero) {
            d[i] = v != 0 ? v : d[i];
        } else {
            d[i] = v;
        }
    }
}

// The walk's offsets along one axis, relative to its start.
void walk_offsets(const PcBlitStep& step, int16_t count, std::vector<uint16_t>& out) {
    out.resize(size_t(count));
    uint16_t offset = 0;
    int32_t acc = 0;
    for (int16_t i = 0; i < count; ++i) {
        out[size_t(i)] = offset;
        pc_blit_step(offset, acc, step);
    }
}

enum class Columns { forward, backward, gathered };

Columns columns_kind(const PcBlitStep& across) {
    if (across.remainder == 0 || across.carry == 0) {
        if (across.whole == 1) return Columns::forward;
        if (across.whole == 0xFFFF) return Columns::backward;
    }
    return Columns::gathered;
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

template <bool SkipZero>
void blit_rows(const PcBlitBlock& b) {
    static std::vector<uint16_t> column_offsets, row_offsets;
    walk_offsets(b.down, b.rows, row_offsets);
    const Columns kind = columns_kind(b.across);
    if (kind == Columns::gathered) walk_offsets(b.across, b.cols, column_offsets);
    uint8_t* const ring = reinterpret_cast<uint8_t*>(pc_vga_planes);
    const uint32_t n = uint32_t(b.cols);
    for (int16_t r = 0; r < b.rows; ++r) {
        const uint16_t s = uint16_t(b.src + row_offsets[size_t(r)]);
        const uint32_t start = (4u * uint16_t(b.dst + uint32_t(r) * b.row_bytes) + b.plane) % RING_BYTES;
        const bool ring_ok = start + n <= RING_BYTES;
        uint8_t* d = ring + start;
        if (ring_ok && kind == Columns::forward && uint32_t(s) + n <= 0x10000u) {
            store_forward<SkipZero>(d, b.src_view + s, n);
        } else if (ring_ok && kind == Columns::backward && uint32_t(s) + 1 >= n) {
            store_backward<SkipZero>(d, b.src_view + s, n);
        } else if (ring_ok && kind == Columns::gathered) {
            store_gather<SkipZero>(d, b.src_view, s, column_offsets.data(), n);
        } else {
            // A row that wraps in its source segment or round the plane
            // store: pixel by pixel, the offsets wrapping as the walk's do.
            uint16_t sc = s;
            int32_t acc = 0;
            for (uint32_t c = 0; c < n; ++c) {
                const uint8_t v = b.src_view[sc];
                uint8_t& out = ring[(start + c) % RING_BYTES];
                if (!SkipZero || v != 0) out = v;
                pc_blit_step(sc, acc, b.across);
            }
        }
    }
}

// The column walk with the stand-in's own accessors: the same port writes and
// stores as pc_vram_blit_by_columns, each store taking whatever path the
// registers give it at that moment.
void blit_columns(const PcBlitBlock& b) {
    uint8_t mask = uint8_t(0x11u << (b.plane & 3));
    uint16_t column_dst = b.dst;
    uint16_t column_src = b.src;
    int32_t column_acc = 0;
    pc_out8(0x3C4, 0x02);
    pc_out8(0x3C5, mask);
    for (int16_t c = b.cols; c > 0; --c) {
        uint16_t s = column_src;
        uint16_t d = column_dst;
        int32_t acc = 0;
        for (int16_t r = b.rows; r > 0; --r) {
            const uint8_t v = b.src_view[s];
            if (!b.skip_zero || v != 0) pc_vram_write8(d, v);
            d = uint16_t(d + b.row_bytes);
            pc_blit_step(s, acc, b.down);
        }
        const bool next_byte = (mask & 0x80) != 0;
        mask = uint8_t((mask << 1) | (mask >> 7));
        if (next_byte) ++column_dst;
        pc_out8(0x3C5, mask);
        pc_blit_step(column_src, column_acc, b.across);
    }
}

}  // namespace

void pc_vram_blit(const PcBlitBlock& block) {
    PcBlitBlock b = block;
    b.plane &= 3;
    const uint32_t port_writes = uint32_t(b.cols) + 2;
    if (!rows_allowed || b.cols < 1 || b.rows < 1 || !write_path_plain() || !rows_disjoint(b) || !pc_ports_writes_uneventful(port_writes)) {
        blit_columns(b);
        return;
    }
    ++pc_counter.blits_by_rows;
    if (b.skip_zero) blit_rows<true>(b);
    else blit_rows<false>(b);
    // What the walk's port writes leave behind.
    pc_ports_account_writes(port_writes);
    pc_vga_out8(0x3C4, 0x02);
    pc_vga_out8(0x3C5, uint8_t(0x11u << ((b.plane + uint32_t(b.cols)) & 3)));
}

void pc_vram_blit_rows_allow(bool allowed) { rows_allowed = allowed; }
