// The rotated draw's turned block into video memory in one go. When every
// store is a plain byte store and none of the walk's port writes can meet an
// event, the walk goes in as it is, column by column, but with its
// arithmetic out of the loop: the source point of a pixel is the column's
// plus the row's (each a count of whole steps taken from a table), and the
// rows a column draws are an interval found in the tables, since along a
// column the source point moves one way on each axis.
// The Map Mask writes are counted, and the last one is made.
#include <algorithm>
#include <vector>

#include "platform/standin/internal.h"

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
    if (!pc_vram_rows_allowed || !pc_vram_write_path_plain()) return false;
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
                if (colour != 0) ring[(dst_of_row[j] + x) & (PC_VRAM_RING_BYTES - 1)] = colour;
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
        pc_vga_out8(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
        pc_vga_out8(VGA_SEQ_DATA, last_mask);
    }
    return true;
}
