/*
 * Serves the DOS memory calls from a table of blocks in segment order; free space is not stored
 * but worked out as the gaps between neighbours. mem_call takes the request from the caller's
 * saved registers and answers in them, and both allocation and resizing rely on the table staying
 * sorted.
 */
#include "dos_memory.h"

#include "dos_machine.h"

namespace boot {

namespace {

constexpr int BLOCKS = 256;
constexpr uint16_t E_MEMORY = 8, E_BLOCK = 9;  // DOS error codes

struct Block {
    uint16_t seg, paras;
};
Block blocks[BLOCKS];  // sorted by segment
int block_count;

uint16_t gap_after(int i) {  // free paragraphs after block i (i = -1: pool start)
    uint16_t from = i < 0 ? POOL_START : uint16_t(blocks[i].seg + blocks[i].paras);
    uint16_t to = i + 1 < block_count ? blocks[i + 1].seg : pool_end;
    return uint16_t(to - from);
}

int block_at(uint16_t seg) {
    for (int i = 0; i < block_count; ++i)
        if (blocks[i].seg == seg) return i;
    return -1;
}

}  // namespace

uint16_t pool_end;

uint16_t largest_gap() {
    uint16_t best = 0;
    for (int i = -1; i < block_count; ++i)
        if (gap_after(i) > best) best = gap_after(i);
    return best;
}

uint16_t mem_alloc(uint16_t paras) {
    if (block_count == BLOCKS) return 0;
    for (int i = -1; i < block_count; ++i) {
        if (gap_after(i) < paras) continue;
        uint16_t seg = i < 0 ? POOL_START : uint16_t(blocks[i].seg + blocks[i].paras);
        // Later entries move up one place, so the new block sits right after the one its gap
        // follows and the order holds.
        for (int k = block_count; k > i + 1; --k) blocks[k] = blocks[k - 1];
        blocks[i + 1] = Block{seg, paras};
        ++block_count;
        return seg;
    }
    return 0;
}

void mem_call() {
    switch (ah()) {
    case 0x48: {
        uint16_t seg = bx() == 0 ? 0 : mem_alloc(bx());
        if (seg) return ok_ax(seg);
        // A refusal puts the largest gap in BX, so a program asking for FFFFh paragraphs learns
        // what it can have.
        set16(f.ebx, largest_gap());
        return fail(E_MEMORY);
    }
    case 0x49: {
        int i = block_at(f.es);
        if (i < 0) return fail(E_BLOCK);
        for (--block_count; i < block_count; ++i) blocks[i] = blocks[i + 1];
        return ok();
    }
    default: {  // 4Ah
        int i = block_at(f.es);
        if (i < 0) return fail(E_BLOCK);
        // A block grows only into the gap behind it: 10h paragraphs at 2000h with the next block
        // at 2030h give room for 30h.
        uint16_t room = uint16_t(blocks[i].paras + gap_after(i));
        if (bx() > room) {
            set16(f.ebx, room);
            return fail(E_MEMORY);
        }
        blocks[i].paras = bx();
        return ok();
    }
    }
}

}  // namespace boot
