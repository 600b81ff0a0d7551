// sed_load against any file.
#include "storage/picture.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int pass = 0; pass < 2; ++pass) {
        fuzz_begin(pass, size);
        FileName name = fuzz_file(data, size, ".sed");
        Sprite sprite{};
        uint8_t status = sed_load(&name, &sprite);
        fuzz_require(status == 1 || status == 255);
        // A load that ends with 255 must leave the pixel pointer null, on the small heap of the
        // second pass too, so no block is left half owned.
        fuzz_require(status == 1 || pc_far_is_null(sprite.pixels));
        fuzz_exercise(&sprite);
        fuzz_end();
    }
    return 0;
}
