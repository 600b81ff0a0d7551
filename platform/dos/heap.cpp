// The far heap: DOS memory blocks (int 21h 48h/49h), one per allocation,
// each starting at offset 0 of its own segment. A table of live blocks keeps
// the size each was asked for and frees whatever is left at exit.
#include "platform/dos/compiled_blits.h"
#include "platform/dos/internal.h"

namespace {

constexpr int MAX_BLOCKS = 384;  // live at once; the game holds about 40

struct Block {
    uint16_t seg;
    uint16_t bytes;
};
Block blocks[MAX_BLOCKS];
int block_count = 0;
uint32_t alloc_failures = 0;

int find_block(FarPtr p) {
    if (p.off != 0 || p.seg == 0) return -1;
    for (int i = 0; i < block_count; ++i)
        if (blocks[i].seg == p.seg) return i;
    return -1;
}

bool dos_free(uint16_t seg) {
    bool carry;
    asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es\n\tsetc %b0"
                 : "=q"(carry)
                 : "r"(seg), "a"(uint16_t(0x4900))
                 : "memory", "cc");
    return !carry;
}

}  // namespace

// What a program that states no need of its own needs. Defined here, where
// nothing reads it, so that no reader can take this 0 for the program's.
[[gnu::weak]] extern const uint16_t pc_far_kib_needed = 0;

void pc_dos_heap_init() { block_count = 0; }

void pc_dos_heap_release() {
    while (block_count > 0) dos_free(blocks[--block_count].seg);
}

FarPtr pc_far_alloc(uint32_t bytes) {
    if (bytes == 0 || bytes > 0xFFFF) return FAR_NULL;
    PcDosRegs r{0x4800, uint16_t((bytes + 15) / 16), 0, 0, false};
    if (block_count < MAX_BLOCKS) pc_dos_call(&r);
    if (block_count == MAX_BLOCKS || r.carry) {
        ++alloc_failures;
        return FAR_NULL;
    }
    blocks[block_count++] = Block{r.ax, uint16_t(bytes)};
    return FarPtr{r.ax, 0};
}

void pc_far_free(FarPtr block) {
    int i = find_block(block);
    if (i < 0) return;
    if (pc_dos_forget_kept != nullptr) {
        pc_dos_forget_kept(blocks[i].seg);
        i = find_block(block);  // forgetting frees blocks of its own
    }
    dos_free(blocks[i].seg);
    blocks[i] = blocks[--block_count];
}

uint32_t pc_far_block_size(FarPtr block) {
    int i = find_block(block);
    return i < 0 ? 0 : blocks[i].bytes;
}

// DOS tells only the largest free block, which is what one allocation can get.
uint32_t pc_far_free_bytes() {
    PcDosRegs r{0x4800, 0xFFFF, 0, 0, false};
    pc_dos_call(&r);
    return uint32_t(r.bx) * 16;
}

uint32_t pc_far_blocks_in_use() { return uint32_t(block_count); }

uint32_t pc_far_alloc_failures() { return alloc_failures; }
