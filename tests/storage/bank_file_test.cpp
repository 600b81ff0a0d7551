// Sprite bank files: ranges, early ends, empty entries, counting, memory.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tests/storage/storage_fixture.h"

namespace {

// Tests loading, counting, saving and freeing of sprite banks by building the file bytes by hand
// and comparing them with the records and heap blocks that result. A bank file here is 28 magic
// bytes, a 768-byte palette, then entries of three little-endian words (size, width, height) and
// data. The size word counts width, height and data but not itself, so the data length is size -
// 4. The fixture writes a five-entry file before each test, and its zeroed records let a test tell
// filled slots from untouched ones. Heap block and open file counts show leaks.
struct Entry {
    uint16_t size;
    uint16_t width, height;
    Bytes data;
};

// The pixel values count up from the seed and wrap at 256, so data read from a wrong offset is
// noticed. A 3 x 2 entry has 6 data bytes and size 10. The size must fit 16 bits, so w * h may be
// at most 65,531.
Entry raw_entry(uint16_t w, uint16_t h, uint8_t seed) {
    Bytes data(size_t(w) * h);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(seed + i);
    return {uint16_t(data.size() + 4), w, h, data};
}

Bytes magic() { return Bytes(bank_magic, bank_magic + BANK_MAGIC_BYTES); }

Bytes bank_bytes(const Palette& palette, const std::vector<Entry>& entries) {
    Bytes out = concat({magic(), Bytes(palette.rgb, palette.rgb + 768)});
    for (const Entry& e : entries) out = concat({out, le16(e.size), le16(e.width), le16(e.height), e.data});
    return out;
}

// Entry 2 claims 10 x 10 pixels but holds only two data bytes (size 6), so a loader that took the
// length from width times height instead of size would lose its place. The data lengths are 6, 16,
// 2, 1 and 21, which makes the whole file 796 + 30 + 46 = 872 bytes.
std::vector<Entry> five_entries() {
    return {raw_entry(3, 2, 10), raw_entry(4, 4, 20), {6, 10, 10, {0xE4, 9}}, raw_entry(1, 1, 40),
            raw_entry(7, 3, 50)};
}

class BankFileTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        palette = test_palette(3);
        write_file("five.spr", bank_bytes(palette, five_entries()));
    }
    void expect_loaded(int slot, const Entry& e) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        EXPECT_EQ(bank[slot].size, e.size);
        EXPECT_EQ(bank[slot].width, e.width);
        EXPECT_EQ(bank[slot].height, e.height);
        EXPECT_EQ(data_of(bank[slot]), e.data);
        // The block must be exactly as long as the data, so an allocation of the wrong length
        // fails even when the bytes compared are right.
        EXPECT_EQ(block_bytes(bank[slot]), e.data.size());
    }
    static bool all_zero(const Sprite& s) {
        return s.size == 0 && s.width == 0 && s.height == 0 && pc_far_is_null(s.pixels);
    }
    Palette palette;
    Sprite bank[32] = {};
};

TEST_F(BankFileTest, LoadsWhatTheFileHoldsOfTheRange) {
    FileName n = name("five.spr");
    EXPECT_EQ(bank_load(0, 31, &n, bank), 1);
    for (int i = 0; i < 5; ++i) expect_loaded(i, five_entries()[size_t(i)]);
    for (int i = 5; i < 32; ++i) EXPECT_TRUE(all_zero(bank[i])) << i;
    EXPECT_EQ(std::memcmp(pal_loaded.rgb, palette.rgb, 768), 0);
    EXPECT_EQ(std::memcmp(pal_current.rgb, palette.rgb, 768), 0);
    // A palette entry is three bytes, so index 3 is the red of colour 1. This checks that the
    // colours reached the DAC as well as the two palettes in memory.
    EXPECT_EQ(dac_red(1), palette.rgb[3]);
}

TEST_F(BankFileTest, LoadsAMiddleRangeIntoTheSameSlots) {
    FileName n = name("five.spr");
    EXPECT_EQ(bank_load(2, 3, &n, bank), 1);
    EXPECT_TRUE(all_zero(bank[0]));
    EXPECT_TRUE(all_zero(bank[1]));
    expect_loaded(2, five_entries()[2]);
    expect_loaded(3, five_entries()[3]);
    EXPECT_TRUE(all_zero(bank[4]));
    EXPECT_EQ(std::memcmp(pal_current.rgb, palette.rgb, 768), 0);
    // One block each for entries 2 and 3: the entries skipped before the range and the one after
    // it must leave none behind.
    EXPECT_EQ(pc_far_blocks_in_use(), 2u);
}

TEST_F(BankFileTest, AnEmptyRangeReadsOnlyThePalette) {
    FileName n = name("five.spr");
    // With this off, the file's palette goes to pal_loaded while pal_current keeps its old
    // colours.
    pal_auto_apply = 0;
    EXPECT_EQ(bank_load(3, 2, &n, bank), 1);
    EXPECT_EQ(pc_far_blocks_in_use(), 0u);
    EXPECT_EQ(std::memcmp(pal_loaded.rgb, palette.rgb, 768), 0);
    EXPECT_EQ(pal_current.rgb[5], 0);  // not applied
}

TEST_F(BankFileTest, NegativeIndicesAreOutsideTheBank) {
    FileName n = name("five.spr");
    // Two spare records lie before the bank, so indices -2 and -1 still name real memory and a
    // stray write to them would be seen.
    Sprite guarded[34] = {};
    EXPECT_EQ(bank_load(-2, 1, &n, guarded + 2), 1);
    EXPECT_TRUE(all_zero(guarded[0]));
    EXPECT_TRUE(all_zero(guarded[1]));
    EXPECT_EQ(guarded[2].width, 3);  // entry 0 in slot 0
    EXPECT_EQ(guarded[3].width, 4);
    // The free gets the same negative start and must skip it too, yet still release the blocks in
    // slots 0 and 1.
    bank_free(-2, 1, guarded + 2);
    EXPECT_EQ(pc_far_blocks_in_use(), 0u);
}

TEST_F(BankFileTest, RefusesAFileWithoutTheExactMagic) {
    Bytes bytes = bank_bytes(palette, five_entries());
    bytes[27] = 1;  // the byte after 1Ah must be 0
    write_file("bad.spr", bytes);
    FileName n = name("bad.spr");
    // Taken before the load, so that the check after it shows the refused file was closed again.
    int files = open_files();
    EXPECT_EQ(bank_load(0, 31, &n, bank), 255);
    EXPECT_EQ(open_files(), files);
    EXPECT_EQ(pal_loaded.rgb[5], 0);
    EXPECT_EQ(pc_far_blocks_in_use(), 0u);
    FileName c = name("bad.spr");
    EXPECT_EQ(bank_count(&c), 0);
}

TEST_F(BankFileTest, AnEmptyEntryKeepsItsSizeFieldsAndNoPixels) {
    // Size 4 covers just width and height, so the middle entry has no data and the next one starts
    // right after its 6-byte header.
    write_file("gap.spr", bank_bytes(palette, {raw_entry(2, 2, 1), {4, 5, 6, {}}, raw_entry(3, 3, 9)}));
    FileName n = name("gap.spr");
    EXPECT_EQ(bank_load(0, 2, &n, bank), 1);
    EXPECT_EQ(bank[1].size, 4);
    EXPECT_EQ(bank[1].width, 5);
    EXPECT_EQ(bank[1].height, 6);
    EXPECT_TRUE(pc_far_is_null(bank[1].pixels));
    expect_loaded(2, raw_entry(3, 3, 9));
}

// An entry whose size cannot even hold its own header (0 to 3) has no pixel
// data: nothing is allocated for it, rather than a block of 65,532 bytes or
// more filled from the rest of the file.
TEST_F(BankFileTest, AnEntryWithASizeBelowFourHasNoPixels) {
    for (uint16_t size : {0, 1, 2, 3}) {
        write_file("short.spr", bank_bytes(palette, {{size, 2, 2, {}}, raw_entry(1, 1, 7)}));
        FileName n = name("short.spr");
        EXPECT_EQ(bank_load(0, 1, &n, bank), 1);
        EXPECT_TRUE(pc_far_is_null(bank[0].pixels)) << size;
        // Loads correctly only if the short size moved the file position by nothing: the next
        // header follows the first one's six bytes directly.
        expect_loaded(1, raw_entry(1, 1, 7));
        bank_free(0, 31, bank);
        EXPECT_EQ(pc_far_blocks_in_use(), 0u);
    }
}

TEST_F(BankFileTest, AFileCutAnywhereLoadsWhatIsThere) {
    Bytes whole = bank_bytes(palette, five_entries());
    // 28 magic bytes plus 768 palette bytes. The cuts start here, so the palette is always whole
    // and the load must return 1 at each length, even with no entry at all.
    const size_t entries_start = 796;
    for (size_t len = entries_start; len < whole.size(); ++len) {
        SCOPED_TRACE(testing::Message() << "cut at " << len);
        write_file("cut.spr", Bytes(whole.begin(), whole.begin() + long(len)));
        FileName n = name("cut.spr");
        int files = open_files();
        ASSERT_EQ(bank_load(0, 31, &n, bank), 1);
        EXPECT_EQ(open_files(), files);
        size_t at = entries_start;
        for (int i = 0; i < 5; ++i) {
            // A copy, not a reference: the vector is a temporary that is gone at the end of this
            // statement.
            const Entry e = five_entries()[size_t(i)];
            if (len < at + 6) {
                EXPECT_TRUE(all_zero(bank[i]));  // its header is not all there
            } else {
                EXPECT_EQ(bank[i].size, e.size);
                // The block has the full length the header gives, even when the file ends before
                // the data does.
                EXPECT_EQ(block_bytes(bank[i]), e.data.size());
                Bytes expected = e.data;
                // For a cut at 803, entry 0 has its header (796 to 801) and one data byte: present
                // is min(6, 803 - 802) = 1, and the other five bytes are expected to be zero.
                size_t present = std::min(e.data.size(), len - (at + 6));
                std::fill(expected.begin() + long(present), expected.end(), 0);
                EXPECT_EQ(data_of(bank[i]), expected);
            }
            // Moves on by the uncut length, so once the cut is passed the later entries are
            // expected to be all zero.
            at += e.data.size() + 6;
        }
        bank_free(0, 31, bank);
        ASSERT_EQ(pc_far_blocks_in_use(), 0u);
    }
}

TEST_F(BankFileTest, OutOfMemoryKeepsTheEarlierSpritesAndThePalette) {
    // Paragraphs: 1 + 1 for the first two entries, not 1 + 1 + 1 + 1.
    pc_far_heap_reset(3 * 16);
    std::vector<Entry> entries = {raw_entry(3, 2, 1), raw_entry(2, 2, 2), raw_entry(4, 4, 3), raw_entry(1, 1, 4)};
    // The 4 x 4 entry would fit the one paragraph left of the three; this one cannot, so the load
    // fails at index 2.
    entries[2] = raw_entry(8, 8, 3);  // 64 bytes: 4 paragraphs
    write_file("big.spr", bank_bytes(palette, entries));
    FileName n = name("big.spr");
    int files = open_files();
    EXPECT_EQ(bank_load(0, 3, &n, bank), 254);
    EXPECT_EQ(open_files(), files);
    expect_loaded(0, entries[0]);
    expect_loaded(1, entries[1]);
    EXPECT_TRUE(pc_far_is_null(bank[2].pixels));
    // Its single byte would still fit in the free paragraph, so a zero record shows that loading
    // stops at the first failed allocation.
    EXPECT_TRUE(all_zero(bank[3]));
    EXPECT_EQ(std::memcmp(pal_current.rgb, palette.rgb, 768), 0);
}

TEST_F(BankFileTest, SavesAnAllZeroSlotAsAnEmptyEntry) {
    for (int i = 0; i < 32; ++i)
        if (i != 7) bank[i] = make_sprite(2, 1, {uint8_t(i), 0xC9});
    pal_current = palette;
    FileName n = name("save.spr");
    bank_save(0, 31, &n, bank);
    // Saving also changes the record in memory: an all-zero slot gets size 4, matching the entry
    // written for it.
    EXPECT_EQ(bank[7].size, 4);
    Bytes file = read_file("save.spr");
    // The 31 sprites take 6 + 2 = 8 bytes each and the empty slot 6, so the file is 796 + 248 + 6
    // = 1,050 bytes.
    ASSERT_EQ(file.size(), 796 + 31 * 8 + 6u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 28), magic());
    EXPECT_EQ(Bytes(file.begin() + 28, file.begin() + 796), Bytes(palette.rgb, palette.rgb + 768));
    const size_t at7 = 796 + 7 * 8;
    EXPECT_EQ(Bytes(file.begin() + long(at7), file.begin() + long(at7) + 6), (Bytes{4, 0, 0, 0, 0, 0}));
    // Slot 8 must follow the empty entry directly, at 852 + 6 = 858.
    EXPECT_EQ(Bytes(file.begin() + long(at7) + 6, file.begin() + long(at7) + 14),
              (Bytes{6, 0, 2, 0, 1, 0, 8, 0xC9}));

    FileName c = name("save.spr");
    EXPECT_EQ(bank_count(&c), 32);
    file.pop_back();  // the last entry cut short
    write_file("save.spr", file);
    // Only entries whose data are all there count; the last one has its header but one of its two
    // bytes.
    EXPECT_EQ(bank_count(&c), 31);
}

// A record whose block was lost to an allocation that failed keeps its
// width and height but has no pixels to write: it becomes an empty entry.
TEST_F(BankFileTest, SavesARecordWithoutPixelsAsAnEmptyEntryWithItsSize) {
    bank[0] = Sprite{2004, 50, 40, FAR_NULL};
    bank[1] = make_sprite(1, 1, {9});
    FileName n = name("lost.spr");
    bank_save(0, 1, &n, bank);
    Bytes file = read_file("lost.spr");
    // The size word is written as 4, not 2004, so a reader looks for the next entry right after
    // the height.
    EXPECT_EQ(Bytes(file.begin() + 796, file.end()), (Bytes{4, 0, 50, 0, 40, 0, 5, 0, 1, 0, 1, 0, 9}));
    EXPECT_EQ(bank[0].size, 2004);
}

// The data of a packed record with no pixels (width 0) are written all the
// same, so that the entries after it stay where their sizes say.
TEST_F(BankFileTest, SavesTheDataOfEveryRecordThatHasThem) {
    bank[0] = make_packed(0, 5, {0xC3, 1});
    bank[1] = make_sprite(1, 1, {9});
    FileName n = name("odd.spr");
    bank_save(0, 1, &n, bank);
    Sprite back[2] = {};
    FileName m = name("odd.spr");
    ASSERT_EQ(bank_load(0, 1, &m, back), 1);
    EXPECT_EQ(data_of(back[0]), (Bytes{0xC3, 1}));
    // Right only if both data bytes of the entry before it were written.
    EXPECT_EQ(data_of(back[1]), (Bytes{9}));
}

TEST_F(BankFileTest, ARangeSavedFromAnyIndexLoadsBackFromEntryZero) {
    bank[2] = make_sprite(20, 10, flat_picture(20, 10));
    rle_pack_sprite(&bank[2]);
    bank[3] = make_sprite(3, 1, {0xC1, 0xC2, 0xC3});
    bank[4] = Sprite{};
    pal_current = palette;
    FileName n = name("range.spr");
    bank_save(2, 4, &n, bank);
    Sprite back[3] = {};
    // Cleared so that the colours compared below can only come from the file.
    pal_current = Palette{};
    FileName m = name("range.spr");
    ASSERT_EQ(bank_load(0, 2, &m, back), 1);
    for (int i = 0; i < 3; ++i) {
        // For the empty slot this holds because the save set bank[4].size to 4, which is also what
        // the file gives back.
        EXPECT_EQ(back[i].size, bank[i + 2].size);
        EXPECT_EQ(back[i].width, bank[i + 2].width);
        EXPECT_EQ(data_of(back[i]), data_of(bank[i + 2]));
    }
    EXPECT_EQ(std::memcmp(pal_current.rgb, palette.rgb, 768), 0);
    bank_unpack(0, 2, back, 1);
    EXPECT_EQ(data_of(back[0]), flat_picture(20, 10));
}

TEST_F(BankFileTest, FreesBlocksAndZeroesRecords) {
    FileName n = name("five.spr");
    ASSERT_EQ(bank_load(0, 31, &n, bank), 1);
    bank_free(0, 31, bank);
    bank_free(0, 31, bank);  // already empty
    for (const Sprite& s : bank) EXPECT_TRUE(all_zero(s));
    EXPECT_EQ(pc_far_blocks_in_use(), 0u);
}

TEST_F(BankFileTest, CompletesNamesWithoutAnyDot) {
    FileName plain = name("five");
    EXPECT_EQ(bank_load(0, 0, &plain, bank), 1);
    EXPECT_EQ(std::string(plain.text), path("five.spr"));
    // The name now ends in ".spr", so a second use must not extend it again.
    EXPECT_EQ(bank_count(&plain), 5);

    // A dot in a directory counts: the name is used unchanged.
    std::filesystem::create_directory(path("pics.d"));
    write_file("pics.d/title", bank_bytes(palette, {raw_entry(1, 1, 1)}));
    FileName dotted = name("pics.d/title");
    EXPECT_EQ(bank_count(&dotted), 1);
    EXPECT_EQ(std::string(dotted.text), path("pics.d/title"));

    FileName missing = name("none");
    // Status 0 is a file that cannot be opened, apart from 255 for wrong magic and 254 for no
    // memory.
    EXPECT_EQ(bank_load(0, 0, &missing, bank), 0);
    EXPECT_EQ(bank_count(&missing), 0);

    // No room for the extension: the name cannot be opened, and is not changed.
    FileName full;
    // The text ends one byte before the last, which leaves too little room for the four characters
    // of ".spr".
    std::memset(full.text, 'a', sizeof full.text - 2);
    full.text[sizeof full.text - 2] = 0;
    EXPECT_EQ(bank_load(0, 0, &full, bank), 0);
    EXPECT_EQ(std::strlen(full.text), sizeof full.text - 2);
    bank_save(0, 0, &full, bank);
}

}  // namespace
