// bank_load and bank_count against any file; what loads saves and loads
// back the same.
#include <vector>

#include "storage/bank.h"
#include "storage/rle.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int SLOTS = 8;

// Compares the stored bytes as they are, packed or not, after copying them out of far memory. size
// counts four bytes more than the block holds, so it must be at least 4 or the unsigned
// subtraction wraps.
bool same_data(const Sprite& a, const Sprite& b) {
    if (a.size != b.size || a.width != b.width || a.height != b.height) return false;
    std::vector<uint8_t> da(a.size - 4u), db(b.size - 4u);
    pc_copy_out(da.data(), a.pixels, uint32_t(da.size()));
    pc_copy_out(db.data(), b.pixels, uint32_t(db.size()));
    return da == db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int pass = 0; pass < 2; ++pass) {
        fuzz_begin(pass, size);
        FileName name = fuzz_file(data, size, ".spr");
        uint16_t count = bank_count(&name);
        Sprite bank[SLOTS] = {};
        uint8_t status = bank_load(pass == 0 ? 0 : 2, SLOTS - 1, &name, bank);
        fuzz_require(status == 1 || status == 254 || status == 255);
        // 255 is accepted only when bank_count also returned 0 for this file.
        fuzz_require(status != 255 || count == 0);
        if (status == 1 && pass == 0) {
            FileName saved = fuzz_save_name(".spr");
            bank_save(0, SLOTS - 1, &saved, bank);
            Sprite back[SLOTS] = {};
            FileName again = fuzz_save_name(".spr");
            uint8_t again_status = bank_load(0, SLOTS - 1, &again, back);
            fuzz_require(again_status == 1 || again_status == 254);
            // The reload may end with 254, so slots left null on either side are not compared.
            for (int i = 0; i < SLOTS; ++i)
                if (!pc_far_is_null(bank[i].pixels) && !pc_far_is_null(back[i].pixels))
                    fuzz_require(same_data(bank[i], back[i]));
            bank_free(0, SLOTS - 1, back);
        }
        bank_unpack(0, SLOTS - 1, bank, 64);
        // The mask keeps the int8_t argument within 0 to 127, 0x85 giving 5; an empty input has no
        // first byte to read and uses 1.
        bank_pack(0, SLOTS - 1, bank, int8_t(size ? data[0] & 0x7F : 1));
        for (Sprite& s : bank) fuzz_exercise(&s);
        fuzz_end();
    }
    return 0;
}
