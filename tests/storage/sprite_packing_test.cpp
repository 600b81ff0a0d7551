// Packing and unpacking sprites in place, alone and over a bank range.
#include "tests/storage/storage_fixture.h"

namespace {

using SpritePackingTest = StorageTest;

TEST_F(SpritePackingTest, UnpacksAFullScreenWithNoBufferAndLeavesNone) {
    Bytes pixels = flat_picture(320, 200);
    Sprite s = make_sprite(320, 200, pixels);
    rle_pack_sprite(&s);
    ASSERT_EQ(spr_is_packed(&s), 1);
    EXPECT_EQ(block_bytes(s), s.size - 4u);
    EXPECT_EQ(work_buffer.units, 0);  // the buffer existed for the call only
    EXPECT_EQ(pc_far_blocks_in_use(), 1u);

    rle_unpack_sprite(&s);
    EXPECT_EQ(spr_is_packed(&s), 0);
    EXPECT_EQ(s.size, 64004);
    EXPECT_EQ(block_bytes(s), 64000u);
    EXPECT_EQ(data_of(s), pixels);
    EXPECT_EQ(work_buffer.units, 0);
    EXPECT_TRUE(pc_far_is_null(work_buffer.data));
    EXPECT_EQ(pc_far_blocks_in_use(), 1u);
}

TEST_F(SpritePackingTest, ComesBackToTheReservedUnits) {
    ASSERT_EQ(work_buffer_reserve(10), 1);
    Bytes pixels = flat_picture(200, 100);
    Sprite s = make_sprite(200, 100, pixels);
    rle_pack_sprite(&s);
    EXPECT_EQ(work_buffer.units, 10);
    rle_unpack_sprite(&s);
    EXPECT_EQ(data_of(s), pixels);
    EXPECT_EQ(work_buffer.units, 10);
    EXPECT_EQ(pc_far_block_size(work_buffer.data), 10000u);
}

TEST_F(SpritePackingTest, LeavesSpritesAlreadyInTheWantedFormAndTheBufferAlone) {
    ASSERT_EQ(work_buffer_reserve(1), 1);
    FarPtr buffer = work_buffer.data;
    Sprite raw = make_sprite(4, 1, {1, 1, 2, 3});
    Sprite packed = make_packed(6, 1, {0xC6, 9});
    Sprite empty{10, 3, 2, FAR_NULL};
    Sprite before_raw = raw, before_packed = packed;
    rle_unpack_sprite(&raw);
    rle_pack_sprite(&packed);
    rle_pack_sprite_rows(&packed);
    rle_unpack_sprite(&empty);
    rle_pack_sprite(&empty);
    EXPECT_TRUE(pc_far_equal(raw.pixels, before_raw.pixels));
    EXPECT_EQ(raw.size, before_raw.size);
    EXPECT_TRUE(pc_far_equal(packed.pixels, before_packed.pixels));
    EXPECT_EQ(packed.size, before_packed.size);
    EXPECT_TRUE(pc_far_is_null(empty.pixels));
    EXPECT_TRUE(pc_far_equal(work_buffer.data, buffer));

    // Four pixels that do not pack shorter stay raw with size 8.
    rle_pack_sprite(&raw);
    EXPECT_EQ(raw.size, 8);
    EXPECT_EQ(data_of(raw), (Bytes{1, 1, 2, 3}));
}

TEST_F(SpritePackingTest, PacksRowsForPictureFilesWithATemporaryBlock) {
    Sprite s = make_sprite(3, 2, repeat(6, 0x21));
    Sprite t = make_sprite(3, 2, repeat(6, 0x21));
    rle_pack_sprite(&s);
    rle_pack_sprite_rows(&t);
    EXPECT_EQ(data_of(s), (Bytes{0xC6, 0x21}));
    EXPECT_EQ(data_of(t), (Bytes{0xC3, 0x21, 0xC3, 0x21}));
    EXPECT_EQ(t.size, 8);
    EXPECT_EQ(block_bytes(t), 4u);
    EXPECT_EQ(work_buffer.units, 0);
    EXPECT_EQ(pc_far_blocks_in_use(), 2u);
}

// Damaged packed data never take the unpacker outside its block, and the
// pixels they leave uncovered come out as 0.
struct DamageCase {
    const char* what;
    uint16_t size;
    Bytes block;
    Bytes pixels;
};

TEST_F(SpritePackingTest, DamagedPackedDataStayInsideTheirBlock) {
    const DamageCase cases[] = {
        {"a run past the last pixel", 6, {0xC9, 7}, {7, 7, 7, 7}},
        {"a stream that ends early", 6, {5, 6}, {5, 6, 0, 0}},
        {"a count byte at the very end", 7, {5, 6, 0xC3}, {5, 6, 0, 0}},
        {"size 3: no packed data at all", 3, {0xC4, 9}, {0, 0, 0, 0}},
        {"size 0", 0, {0xC4, 9}, {0, 0, 0, 0}},
    };
    for (const DamageCase& c : cases) {
        Sprite s = make_packed(2, 2, c.block);
        s.size = c.size;
        rle_unpack_sprite(&s);
        EXPECT_EQ(s.size, 8) << c.what;
        EXPECT_EQ(data_of(s), c.pixels) << c.what;
        spr_free(&s);
    }
}

TEST_F(SpritePackingTest, SpritesNoBufferCanHoldStayAsTheyAre) {
    Sprite raw = make_sprite(255, 255, repeat(65025, 3));  // 65,025 pixels
    FarPtr before = raw.pixels;
    rle_pack_sprite(&raw);
    EXPECT_TRUE(pc_far_equal(raw.pixels, before));
    EXPECT_EQ(raw.size, 65029);

    Sprite packed = make_packed(255, 255, {0xFF, 3});
    rle_unpack_sprite(&packed);
    EXPECT_EQ(packed.size, 6);
    EXPECT_EQ(data_of(packed), (Bytes{0xFF, 3}));
    EXPECT_EQ(work_buffer.units, 0);
}

// The new block is had before the old one goes: without room for it the
// sprite is exactly as it was, and still usable.
TEST_F(SpritePackingTest, OutOfMemoryForTheNewBlockLeavesTheSpriteAsItWas) {
    // Room for the buffer (21,008 bytes in paragraphs), the packed block
    // (640) and a little more, never for 20,000 unpacked pixels.
    pc_far_heap_reset(21008 + 640 + 160);
    ASSERT_EQ(work_buffer_reserve(21), 1);
    Bytes stream;
    for (int i = 0; i < 317; ++i) stream.insert(stream.end(), {0xFF, 1});  // 19,971 pixels
    stream.insert(stream.end(), {0xDD, 1});                                // and 29 more
    Sprite s = make_packed(200, 100, stream);
    FarPtr before = s.pixels;
    ASSERT_FALSE(pc_far_is_null(s.pixels));
    rle_unpack_sprite(&s);
    EXPECT_TRUE(pc_far_equal(s.pixels, before));
    EXPECT_EQ(s.size, stream.size() + 4);
    EXPECT_EQ(data_of(s), stream);
    EXPECT_EQ(work_buffer.units, 21);
    EXPECT_EQ(pc_far_blocks_in_use(), 2u);

    // Packing: room for the buffer and the raw block, not for the packed one.
    work_buffer_release();
    spr_free(&s);
    pc_far_heap_reset(2 * 1008 + 16);
    ASSERT_EQ(work_buffer_reserve(1), 1);
    Sprite raw = make_sprite(40, 25, flat_picture(40, 25));
    before = raw.pixels;
    rle_pack_sprite(&raw);
    EXPECT_TRUE(pc_far_equal(raw.pixels, before));
    EXPECT_EQ(raw.size, 1004);
    EXPECT_EQ(data_of(raw), flat_picture(40, 25));
}

// Without a work buffer the sprite goes straight from one block to the next.
TEST_F(SpritePackingTest, WithoutRoomForTheBufferPacksAndUnpacksDirectly) {
    Bytes pixels = flat_picture(320, 200);
    Sprite s = make_sprite(320, 200, pixels);
    rle_pack_sprite(&s);
    Bytes stream = data_of(s);
    spr_free(&s);
    // The packed block and 64,000 bytes: no room for a buffer beside them.
    pc_far_heap_reset(uint32_t((stream.size() + 15) / 16 * 16 + 64000));
    Sprite q = make_packed(320, 200, stream);
    rle_unpack_sprite(&q);
    ASSERT_EQ(spr_is_packed(&q), 0);
    EXPECT_EQ(data_of(q), pixels);
    EXPECT_EQ(pc_far_blocks_in_use(), 1u);
    rle_pack_sprite(&q);
    ASSERT_EQ(spr_is_packed(&q), 1);
    EXPECT_EQ(data_of(q), stream);
    EXPECT_EQ(work_buffer.units, 0);
}

TEST_F(SpritePackingTest, RowPackingWithoutRoomForItsBlockChangesNothing) {
    pc_far_heap_reset(1200);
    Sprite s = make_sprite(30, 20, repeat(600, 5));
    FarPtr before = s.pixels;
    rle_pack_sprite_rows(&s);
    EXPECT_TRUE(pc_far_equal(s.pixels, before));
    EXPECT_EQ(s.size, 604);
}

class BankPackingTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        bank[0] = make_sprite(10, 10, flat_picture(10, 10));  // raw
        bank[1] = make_packed(10, 10, {0xE4, 7, 0xC1, 0xC9, 0xFF, 8});
        bank[2] = Sprite{};  // empty
        bank[3] = make_packed(4, 1, {0xC4, 1});
        bank[4] = make_sprite(3, 1, {0xC8, 1, 0xC9});  // raw, does not pack shorter
    }
    Sprite bank[5] = {};
};

TEST_F(BankPackingTest, UnpacksOnlyThePackedRecords) {
    FarPtr raw_block = bank[0].pixels;
    bank_unpack(0, 4, bank, 10);
    EXPECT_TRUE(pc_far_equal(bank[0].pixels, raw_block));
    EXPECT_EQ(data_of(bank[1]), concat({repeat(36, 7), {0xC9}, repeat(63, 8)}));
    EXPECT_EQ(bank[1].size, 104);
    EXPECT_EQ(block_bytes(bank[1]), 100u);
    EXPECT_TRUE(pc_far_is_null(bank[2].pixels));
    EXPECT_EQ(data_of(bank[3]), repeat(4, 1));
    EXPECT_EQ(pc_far_blocks_in_use(), 4u);  // the temporary block is gone
    EXPECT_EQ(work_buffer.units, 0);
}

TEST_F(BankPackingTest, PacksWhatPacksShorterAndSkipsTheRest) {
    bank_pack(0, 4, bank, 70);  // more than 64 units is taken as 64
    EXPECT_EQ(spr_is_packed(&bank[0]), 1);
    EXPECT_EQ(pixels_of(bank[0]), flat_picture(10, 10));
    EXPECT_EQ(block_bytes(bank[0]), bank[0].size - 4u);
    EXPECT_EQ(data_of(bank[1]), (Bytes{0xE4, 7, 0xC1, 0xC9, 0xFF, 8}));
    EXPECT_EQ(spr_is_packed(&bank[4]), 0);
    EXPECT_EQ(pc_far_blocks_in_use(), 4u);
}

TEST_F(BankPackingTest, ASpriteLargerThanTheBlockIsLeftAsItIs) {
    Sprite b[2] = {make_packed(50, 30, {0xFF, 1}), make_packed(4, 1, {0xC4, 2})};
    bank_unpack(0, 1, b, 1);  // 1,000 bytes: too few for 1,500 pixels
    EXPECT_EQ(b[0].size, 6);
    EXPECT_EQ(data_of(b[0]), (Bytes{0xFF, 1}));
    EXPECT_EQ(data_of(b[1]), repeat(4, 2));
}

// A record without room for its new block stays as it was; the records
// after it still get theirs where there is room.
TEST_F(BankPackingTest, ARecordWithoutMemoryStaysAsItWas) {
    // Paragraphs: 63 for the 1,000-byte block, 1 for each packed record, 7
    // for an unpacked 10 x 10. The heap ends after 77: the first record finds
    // room, the second does not, the third (one paragraph) does.
    pc_far_heap_reset(77 * 16);
    Sprite b[3] = {make_packed(10, 10, {0xE4, 7, 0xC1, 0xC9, 0xFF, 8}), make_packed(10, 10, {0xE4, 7, 0xE4, 8}),
                   make_packed(4, 1, {0xC4, 1})};
    FarPtr second = b[1].pixels;
    bank_unpack(0, 2, b, 1);
    EXPECT_EQ(spr_is_packed(&b[0]), 0);
    EXPECT_EQ(block_bytes(b[0]), 100u);
    EXPECT_TRUE(pc_far_equal(b[1].pixels, second));
    EXPECT_EQ(b[1].size, 8);
    EXPECT_EQ(data_of(b[1]), (Bytes{0xE4, 7, 0xE4, 8}));
    EXPECT_EQ(data_of(b[2]), repeat(4, 1));
    EXPECT_EQ(pc_far_blocks_in_use(), 3u);

    // Packing: room for the block of 1,000 and the raw records, none for a
    // packed one beside them.
    bank_free(0, 2, b);
    pc_far_heap_reset(63 * 16 + 7 * 16);
    Sprite r[1] = {make_sprite(10, 10, flat_picture(10, 10))};
    FarPtr raw = r[0].pixels;
    bank_pack(0, 0, r, 1);
    EXPECT_TRUE(pc_far_equal(r[0].pixels, raw));
    EXPECT_EQ(data_of(r[0]), flat_picture(10, 10));
}

TEST_F(BankPackingTest, WithoutItsTemporaryBlockChangesNothing) {
    Sprite before[5];
    std::copy(std::begin(bank), std::end(bank), before);
    bank_unpack(0, 4, bank, 0);
    bank_pack(0, 4, bank, -3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bank[i].size, before[i].size);
        EXPECT_TRUE(pc_far_equal(bank[i].pixels, before[i].pixels));
    }
    pc_far_heap_reset(100);
    Sprite small[1] = {make_packed(4, 1, {0xC4, 1})};
    bank_unpack(0, 0, small, 2);  // 2,000 bytes: no room for them
    EXPECT_EQ(small[0].size, 6);
    EXPECT_EQ(data_of(small[0]), (Bytes{0xC4, 1}));
}

}  // namespace
