// A line's pixels into video memory in one go. In the unchained layout
// pixel X of a row at plane offset r is byte 4 r + X of the interleaved
// plane store, so when every store is a plain byte store and none of the
// walk's Map Mask writes can meet an event, the order of the stores cannot
// show: the line is walked once, straight through the planes, each pixel a
// byte store, and the port writes are counted and the last one made.
#include <bit>
#include <utility>

#include "platform/standin/internal.h"

namespace {

constexpr uint32_t RING_MASK = PC_VRAM_RING_BYTES - 1;

// The planes of the columns lo .. hi (lo <= hi), each a bit.
uint32_t planes_of(int32_t lo, int32_t hi) {
    if (hi - lo >= 3) return 0x0F;
    uint32_t planes = 0;
    for (int32_t x = lo; x <= hi; ++x) planes |= 1u << (x & 3);
    return planes;
}

// The walk from t = first: the offset m there, and the error term the walk
// has then (d = 2 t minor - (2 m + 1) major, before that step's test).
struct WalkStart {
    int32_t m, d;
};

WalkStart walk_start(const PcLine& l) {
    const int64_t e = l.sign > 0 ? 0 : 1;
    const int64_t m = (2 * int64_t(l.first) * l.minor + l.major - e) / (2 * int64_t(l.major));
    const int64_t d = 2 * int64_t(l.first) * l.minor - (2 * m + 1) * l.major;
    return {int32_t(m), int32_t(d)};
}

// Stores pixels first .. last; Flat says which axis t runs along. The walk
// steps when d + 2 minor > 0, or = 0 where ties step: d >= beyond, which is
// tested on d itself, both next values made beside the test, so that each
// pixel waits on the one before it for only a select.
template <bool Flat>
void store_pixels(const PcLine& l, WalkStart at) {
    uint8_t* const ring = reinterpret_cast<uint8_t*>(pc_vga_planes);
    const uint16_t* const rows = l.rows;
    const int32_t up = 2 * l.minor, across = 2 * l.minor - 2 * l.major;
    const int32_t beyond = (l.sign > 0 ? 0 : 1) - up;
    const int32_t sign = l.sign;
    int32_t d = at.d;
    // The minor coordinate, and the major one, as the walk moves them.
    int32_t minor_at = (Flat ? l.y : l.x) + sign * at.m;
    int32_t major_at = (Flat ? l.x : l.y) + l.first;
    const uint8_t colour = l.colour;
    for (int32_t n = l.last - l.first; n >= 0; --n) {
        const int32_t x = Flat ? major_at : minor_at, y = Flat ? minor_at : major_at;
        ring[(4u * rows[y] + uint16_t(x)) & RING_MASK] = colour;
        ++major_at;
        const bool step = d >= beyond;
        minor_at = step ? minor_at + sign : minor_at;
        d = step ? d + across : d + up;
    }
}

}  // namespace

bool pc_vram_line(const PcLine& l) {
    if (!pc_vram_rows_allowed || !pc_vram_write_path_plain()) return false;
    if (l.first > l.last) return true;  // the walk stores nothing and writes no port
    const WalkStart at = walk_start(l);
    const int32_t m_last = int32_t((2 * int64_t(l.last) * l.minor + l.major - (l.sign > 0 ? 0 : 1)) /
                                   (2 * int64_t(l.major)));
    int32_t lo = l.flat ? l.x + l.first : l.x + l.sign * at.m;
    int32_t hi = l.flat ? l.x + l.last : l.x + l.sign * m_last;
    if (lo > hi) std::swap(lo, hi);
    const uint32_t planes = planes_of(lo, hi);
    const uint32_t writes = uint32_t(std::popcount(planes));
    if (pc_ports_uneventful_writes() < writes) return false;
    ++pc_counter.lines_whole;
    if (l.flat) store_pixels<true>(l, at);
    else store_pixels<false>(l, at);
    pc_ports_account_writes(writes);
    pc_vga_out8(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
    pc_vga_out8(VGA_SEQ_DATA, uint8_t(1u << (std::bit_width(planes) - 1)));
    return true;
}
