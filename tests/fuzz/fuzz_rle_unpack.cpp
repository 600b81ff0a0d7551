// The unpacker against any stream: two words of width and height, then the
// packed data. Unpacked pixels pack and unpack back to themselves.
#include <cstring>
#include <vector>

#include "draw/blit.h"
#include "platform/pc.h"
#include "storage/rle.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size - 4 > 0xFFFF - 4) return 0;
    fuzz_begin(0, size);
    int16_t w = int16_t(data[0] | data[1] << 8), h = int16_t(data[2] | data[3] << 8);
    uint16_t len = uint16_t(size - 4);
    Sprite s = {uint16_t(len + 4), w, h, pc_far_alloc(len)};
    if (len) pc_copy_in(s.pixels, data + 4, len);

    // Straight into a block of exactly n bytes.
    uint16_t n = spr_pixel_count(&s);
    FarPtr dst = pc_far_alloc(n);
    if (!pc_far_is_null(dst) && !pc_far_is_null(s.pixels)) fuzz_require(rle_unpack(s.pixels, len, dst, n) <= n);
    pc_far_free(dst);

    spr_draw_packed(7, 7, &s, uint8_t(data[0] & 7));
    rle_unpack_sprite(&s);
    if (!pc_far_is_null(s.pixels) && !spr_is_packed(&s)) {
        std::vector<uint8_t> raw(n);
        pc_copy_out(raw.data(), s.pixels, n);
        rle_pack_sprite(&s);
        rle_unpack_sprite(&s);
        if (!pc_far_is_null(s.pixels)) {
            std::vector<uint8_t> back(n);
            pc_copy_out(back.data(), s.pixels, n);
            fuzz_require(back == raw);
        }
    }
    fuzz_exercise(&s);
    fuzz_end();
    return 0;
}
