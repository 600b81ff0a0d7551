// bmp_load against any file.
#include "storage/bmp.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int pass = 0; pass < 2; ++pass) {
        fuzz_begin(pass, size);
        FileName name = fuzz_file(data, size, ".bmp");
        Sprite sprite{};
        uint8_t status = bmp_load(&name, &sprite);
        fuzz_require(status == LOAD_OK || status == BMP_DAMAGED || status == BMP_NO_MEMORY ||
                     status == BMP_UNSUPPORTED || status == BMP_NOT_A_BMP);
        // A damaged file still yields a sprite, so it must come with pixels just as a whole one
        // does; the other three statuses must leave the pointer null.
        const bool loaded = status == LOAD_OK || status == BMP_DAMAGED;
        fuzz_require(loaded != pc_far_is_null(sprite.pixels));
        // The size counts four bytes besides the pixels: 40 by 25 gives 1004.
        fuzz_require(!loaded || sprite.size == uint16_t(sprite.width * sprite.height + 4));
        fuzz_exercise(&sprite);
        fuzz_end();
    }
    return 0;
}
