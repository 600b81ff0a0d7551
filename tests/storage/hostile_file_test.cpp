// Every loader against damaged files: cut short at every length, and bytes
// changed at random. Whatever the file, the loader keeps to its status codes,
// closes the file, leaks no block, stores blocks of exactly the length the
// record gives, and leaves a sprite that the packing operations and the
// packed draw handle. (In the sanitizer builds every span the storage code
// touches is also checked against its block.)
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "display/screen.h"
#include "draw/blit.h"
#include "tests/storage/storage_fixture.h"

namespace {

Palette first_palette, second_palette;

struct Loader {
    const char* file;
    std::function<uint8_t(FileName*, Sprite*)> load;
    std::set<int> statuses;
};

const Loader loaders[] = {
    {"x.pcx", pcx_load, {1, 255}},
    {"x.cel", cel_load, {1, 255}},
    {"x.sed", sed_load, {1, 255}},
    {"x.ovl", [](FileName* n, Sprite* s) { return ovl_load(n, s, &first_palette, &second_palette); },
     {1, 254, 255}},
};

class HostileFileTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        scr_init();
        pal_current = test_palette(2);
        // Valid files of each kind, a packed picture with high pixel values.
        Bytes pixels = flat_picture(33, 17);
        for (size_t i = 0; i < pixels.size(); i += 7) pixels[i] = uint8_t(0xC0 + i % 64);
        for (const Loader& l : loaders) {
            Sprite s = make_sprite(33, 17, pixels);
            FileName n = name(l.file);
            std::string ext = std::string(l.file).substr(2);
            if (ext == "pcx") pcx_save(&n, &s);
            if (ext == "cel") cel_save(&n, &s);
            if (ext == "sed") sed_save(&n, &s);
            if (ext == "ovl") ovl_save(&n, &s, &first_palette, &second_palette);
            spr_free(&s);
            valid[ext] = read_file(l.file);
        }
        Sprite bank[3] = {make_sprite(33, 17, pixels), Sprite{}, make_sprite(5, 5, repeat(25, 0xC7))};
        rle_pack_sprite(&bank[0]);
        FileName n = name("x.spr");
        bank_save(0, 2, &n, bank);
        bank_free(0, 2, bank);
        valid["spr"] = read_file("x.spr");
        ASSERT_EQ(pc_far_blocks_in_use(), 0u);
    }

    // What any loaded sprite must stand: its block, packing both ways, drawing.
    void check_sprite(Sprite* s) {
        if (pc_far_is_null(s->pixels)) return;
        ASSERT_EQ(block_bytes(*s), uint32_t(s->size >= 4 ? s->size - 4 : 0));
        spr_draw_packed(-5, 3, s, 1);
        rle_unpack_sprite(s);
        rle_pack_sprite(s);
        rle_pack_sprite_rows(s);
        spr_draw_packed(100, 100, s, 6);
        if (!pc_far_is_null(s->pixels)) {
            ASSERT_EQ(block_bytes(*s), uint32_t(s->size - 4));
        }
    }

    void load_each(const Bytes& pcx, const Bytes& cel, const Bytes& sed, const Bytes& ovl, const Bytes& spr) {
        const Bytes* files[] = {&pcx, &cel, &sed, &ovl};
        int fds = open_files();
        for (int k = 0; k < 4; ++k) {
            const Loader& l = loaders[k];
            write_file(l.file, *files[k]);
            FileName n = name(l.file);
            Sprite s{};
            uint8_t status = l.load(&n, &s);
            ASSERT_TRUE(l.statuses.count(status)) << l.file << " gave " << int(status);
            if (status != 1) {
                ASSERT_TRUE(pc_far_is_null(s.pixels)) << l.file;
            }
            check_sprite(&s);
            spr_free(&s);
            ASSERT_EQ(pc_far_blocks_in_use(), 0u) << l.file;
        }
        write_file("x.spr", spr);
        Sprite bank[4] = {};
        FileName n = name("x.spr");
        uint8_t status = bank_load(0, 3, &n, bank);
        ASSERT_TRUE(status == 1 || status == 254 || status == 255) << int(status);
        FileName c = name("x.spr");
        ASSERT_LE(bank_count(&c), 65535);
        for (Sprite& s : bank) check_sprite(&s);
        bank_unpack(0, 3, bank, 64);
        bank_pack(0, 3, bank, 64);
        bank_free(0, 3, bank);
        ASSERT_EQ(pc_far_blocks_in_use(), 0u);
        ASSERT_EQ(open_files(), fds);
        ASSERT_EQ(work_buffer.units, 0);
    }

    static Bytes cut(const Bytes& b, size_t len) { return Bytes(b.begin(), b.begin() + long(std::min(len, b.size()))); }

    std::map<std::string, Bytes> valid;
};

TEST_F(HostileFileTest, FilesCutShortAtEveryLength) {
    size_t longest = 0;
    for (auto& [ext, bytes] : valid) longest = std::max(longest, bytes.size());
    for (size_t len = 0; len <= longest; ++len) {
        SCOPED_TRACE(testing::Message() << "cut at " << len);
        load_each(cut(valid["pcx"], len), cut(valid["cel"], len), cut(valid["sed"], len), cut(valid["ovl"], len),
                  cut(valid["spr"], len));
        if (HasFatalFailure()) return;
    }
}

TEST_F(HostileFileTest, FilesWithBytesChangedAtRandom) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::map<std::string, Bytes> damaged = valid;
        for (auto& [ext, bytes] : damaged) {
            int changes = 1 + int(rng() % 8);
            for (int i = 0; i < changes; ++i) {
                // Headers and size words more often than the rest.
                size_t at = rng() % 2 ? rng() % std::min<size_t>(bytes.size(), 32) : rng() % bytes.size();
                if (ext == "ovl" && rng() % 2) at = 1565 + rng() % 6;
                if (ext == "spr" && rng() % 2) at = 796 + rng() % 12;
                bytes[at] = uint8_t(rng());
            }
        }
        load_each(damaged["pcx"], damaged["cel"], damaged["sed"], damaged["ovl"], damaged["spr"]);
        if (HasFatalFailure()) return;
    }
}

// The size fields that a literal reading would turn into reads and writes
// far outside every block.
TEST_F(HostileFileTest, SizeWordsBelowFourAndDimensionsPastAScreen) {
    Bytes sed = valid["sed"], ovl = valid["ovl"], cel = valid["cel"], spr = valid["spr"];
    for (uint16_t size : {0, 1, 2, 3}) {
        sed[0] = uint8_t(size), sed[1] = 0;
        ovl[1565] = uint8_t(size), ovl[1566] = 0;
        spr[796] = uint8_t(size), spr[797] = 0;
        load_each(valid["pcx"], cel, sed, ovl, spr);
    }
    for (auto [w, h] : {std::pair<uint16_t, uint16_t>{300, 300}, {65535, 65535}, {256, 256}, {64001, 1}}) {
        for (Bytes* b : {&sed, &cel}) {
            (*b)[2] = uint8_t(w), (*b)[3] = uint8_t(w >> 8), (*b)[4] = uint8_t(h), (*b)[5] = uint8_t(h >> 8);
        }
        ovl[1567] = uint8_t(w), ovl[1568] = uint8_t(w >> 8), ovl[1569] = uint8_t(h), ovl[1570] = uint8_t(h >> 8);
        Bytes pcx = valid["pcx"];
        pcx[8] = uint8_t(w - 1), pcx[9] = uint8_t((w - 1) >> 8), pcx[10] = uint8_t(h - 1), pcx[11] = uint8_t((h - 1) >> 8);
        load_each(pcx, cel, sed, ovl, spr);
    }
}

}  // namespace
