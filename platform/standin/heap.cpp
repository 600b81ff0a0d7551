// The far heap: paragraph-aligned blocks in conventional memory.
//
// Blocks are kept sorted by segment; allocation is first fit. The heap hands
// out at most its total (a setting), so exhausted memory is a real state
// that tests can reach.
#include <algorithm>
#include <vector>

#include "platform/standin/internal.h"

namespace {

constexpr uint16_t HEAP_FIRST_SEG = 0x1000;  // below: DOS and the program
constexpr uint16_t HEAP_END_SEG = PC_VGA_SEGMENT;  // video memory starts here

struct Block {
    uint16_t seg;
    uint16_t paras;
    uint32_t bytes;
};

std::vector<Block> blocks;
uint32_t heap_total = PC_FAR_HEAP_DEFAULT;
uint32_t heap_used = 0;  // in bytes, whole paragraphs
uint32_t alloc_failures = 0;

uint32_t paras_for(uint32_t bytes) { return (bytes + 15) / 16; }

uint32_t heap_end_seg() {
    uint32_t end = HEAP_FIRST_SEG + heap_total / 16;
    return std::min<uint32_t>(end, HEAP_END_SEG);
}

}  // namespace

// A total beyond conventional memory is capped at what lies below video
// memory, so that the free count never promises room that is not there.
void pc_heap_reset_internal(uint32_t total) {
    blocks.clear();
    heap_total = std::min<uint32_t>(total, uint32_t(HEAP_END_SEG - HEAP_FIRST_SEG) * 16);
    heap_used = 0;
    alloc_failures = 0;
}

void pc_far_heap_reset(uint32_t total_bytes) { pc_heap_reset_internal(total_bytes); }

FarPtr pc_far_alloc(uint32_t bytes) {
    if (bytes == 0 || bytes > 0xFFFF) return FAR_NULL;
    uint32_t paras = paras_for(bytes);
    if (heap_used + paras * 16 > heap_total) {
        ++alloc_failures;
        return FAR_NULL;
    }
    uint32_t seg = HEAP_FIRST_SEG;
    size_t i = 0;
    for (; i < blocks.size(); ++i) {
        if (seg + paras <= blocks[i].seg) break;
        seg = uint32_t(blocks[i].seg) + blocks[i].paras;
    }
    if (seg + paras > heap_end_seg()) {
        ++alloc_failures;
        return FAR_NULL;
    }
    blocks.insert(blocks.begin() + long(i), Block{uint16_t(seg), uint16_t(paras), bytes});
    heap_used += paras * 16;
    return FarPtr{uint16_t(seg), 0};
}

static std::vector<Block>::iterator find_block(FarPtr block) {
    if (block.off != 0) return blocks.end();
    auto it = std::lower_bound(blocks.begin(), blocks.end(), block.seg,
                               [](const Block& b, uint16_t seg) { return b.seg < seg; });
    return (it != blocks.end() && it->seg == block.seg) ? it : blocks.end();
}

void pc_far_free(FarPtr block) {
    auto it = find_block(block);
    if (it == blocks.end()) return;
    heap_used -= uint32_t(it->paras) * 16;
    blocks.erase(it);
}

uint32_t pc_far_block_size(FarPtr block) {
    auto it = find_block(block);
    return it == blocks.end() ? 0 : it->bytes;
}

uint32_t pc_far_free_bytes() { return heap_total - heap_used; }

uint32_t pc_far_heap_total() { return heap_total; }

uint32_t pc_far_blocks_in_use() { return uint32_t(blocks.size()); }

uint32_t pc_far_alloc_failures() { return alloc_failures; }
