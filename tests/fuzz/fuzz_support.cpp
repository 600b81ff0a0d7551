/*
 * Carries one fuzz input from a clean heap to a leak check, aborting at the first broken rule. A
 * loader target calls fuzz_begin, loads from the name fuzz_file returns, hands its sprites to
 * fuzz_exercise, which frees them, and closes with fuzz_end. The machine outlives the inputs,
 * while the heap is reset for each pass, so fuzz_end expects no block in use.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/screen.h"
#include "draw/blit.h"
#include "palette/palette.h"
#include "platform/standin/machine.h"
#include "storage/bank.h"
#include "storage/rle.h"

namespace {

bool powered = false;

// The process id keeps fuzzers running side by side out of each other's files; within one process
// the next input reuses the same path.
std::string scratch_path(const char* tag, const char* ext) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/bum-fuzz-" + std::to_string(getpid()) + tag + ext;
}

}  // namespace

void fuzz_require(bool cond) {
    if (!cond) std::abort();
}

void fuzz_begin(int pass, size_t input_size) {
    if (!powered) {
        pc_power_on(PcConfig{});
        scr_init();
        powered = true;
    }
    work_buffer = WorkBuffer{FAR_NULL, 0};
    // Pass 1 leaves little room: a 1000-byte input gets a heap of 64 + 500 = 564 bytes.
    pc_far_heap_reset(pass == 0 ? PC_FAR_HEAP_DEFAULT : uint32_t(64 + input_size / 2));
    // Applying a palette waits for a retrace, which costs the machine a frame
    // of polling: only one input in sixteen takes that path.
    pal_auto_apply = pass == 0 && input_size % 16 == 0 ? 1 : 0;
}

FileName fuzz_file(const uint8_t* data, size_t size, const char* ext) {
    std::string path = scratch_path("-in", ext);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    fuzz_require(f != nullptr);
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    FileName name;
    fuzz_require(sys_file_name(&name, path.c_str()));
    return name;
}

FileName fuzz_save_name(const char* ext) {
    FileName name;
    fuzz_require(sys_file_name(&name, scratch_path("-out", ext).c_str()));
    return name;
}

static void require_exact_block(const Sprite* s) {
    if (pc_far_is_null(s->pixels)) return;
    fuzz_require(s->size >= 4 && pc_far_block_size(s->pixels) == uint32_t(s->size - 4));
}

void fuzz_exercise(Sprite* s) {
    require_exact_block(s);
    spr_draw_packed(-3, 190, s, 5);
    rle_unpack_sprite(s);
    require_exact_block(s);
    spr_draw_packed(150, 20, s, 0);
    rle_pack_sprite(s);
    require_exact_block(s);
    // Unpacked again so that the row packer also starts from plain pixels.
    rle_unpack_sprite(s);
    rle_pack_sprite_rows(s);
    require_exact_block(s);
    spr_free(s);
}

void fuzz_end() {
    fuzz_require(pc_far_blocks_in_use() == 0);
    fuzz_require(work_buffer.units == 0 && pc_far_is_null(work_buffer.data));
}
