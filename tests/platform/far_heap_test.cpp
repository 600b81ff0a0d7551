// The far heap: blocks of 1 to 65,535 bytes, each at offset 0 of its own
// segment below video memory, a total that runs out, freeing and reuse.
#include <algorithm>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

using FarHeapTest = PlatformTest;

// The one flag decides all the expectations: a refused size must also report a block size of 0 and
// leave no block in use.
struct SizeCase {
    uint32_t bytes;
    bool granted;
};

class BlockSizeTest : public PlatformTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BlockSizeTest, GrantsOneTo65535Bytes) {
    FarPtr p = pc_far_alloc(GetParam().bytes);
    EXPECT_EQ(!pc_far_is_null(p), GetParam().granted);
    EXPECT_EQ(pc_far_block_size(p), GetParam().granted ? GetParam().bytes : 0);
    EXPECT_EQ(pc_far_blocks_in_use(), GetParam().granted ? 1u : 0u);
    if (GetParam().granted) {
        EXPECT_EQ(p.off, 0);
        // The sum is one past the block's last byte, so a block may end exactly at 0xA0000.
        EXPECT_LE(pc_far_linear(p) + GetParam().bytes, 0xA0000u) << "below video memory";
    }
}

// 65535 and 65536 sit on either side of the upper limit. 0xFFFFFFFF catches size arithmetic that
// wraps: rounded up to 16 bytes in 32 bits it would become 0 and look small.
INSTANTIATE_TEST_SUITE_P(Sizes, BlockSizeTest,
                         ::testing::Values(SizeCase{0, false}, SizeCase{1, true}, SizeCase{16, true},
                                           SizeCase{64000, true}, SizeCase{65535, true}, SizeCase{65536, false},
                                           SizeCase{0xFFFFFFFF, false}));

// A block of 65,535 bytes takes 65,536 from the total, so seven use up 458,752 and leave exactly
// 0.
TEST_F(FarHeapTest, DefaultTotalRunsOutAfterSevenFullBlocks) {
    std::vector<FarPtr> blocks;
    for (int i = 0; i < 7; ++i) {
        blocks.push_back(pc_far_alloc(65535));
        ASSERT_FALSE(pc_far_is_null(blocks.back())) << "block " << i;
    }
    EXPECT_TRUE(pc_far_is_null(pc_far_alloc(1)));
    EXPECT_EQ(pc_far_free_bytes(), 0u);
    // Freeing a block from the middle leaves a single hole, so the next full block can only land
    // there.
    pc_far_free(blocks[3]);
    EXPECT_EQ(pc_far_free_bytes(), 65536u);
    FarPtr again = pc_far_alloc(65535);
    EXPECT_TRUE(pc_far_equal(again, blocks[3])) << "the freed room is handed out again";
}

// After the first block 100,000 - 65,536 = 34,464 bytes are left: 40,000 is refused, 34,000 fits,
// and the 464 then left are too few for 1000.
TEST_F(FarHeapTest, SettableTotalMakesExhaustionReachable) {
    pc_far_heap_reset(100'000);
    EXPECT_EQ(pc_far_free_bytes(), 100'000u);
    ASSERT_FALSE(pc_far_is_null(pc_far_alloc(65535)));
    EXPECT_TRUE(pc_far_is_null(pc_far_alloc(40'000)));
    EXPECT_EQ(pc_far_blocks_in_use(), 1u);
    EXPECT_FALSE(pc_far_is_null(pc_far_alloc(34'000)));
    EXPECT_TRUE(pc_far_is_null(pc_far_alloc(1000)));
}

// Only a request there is no room for counts: sizes no block can have are
// the caller's mistake, not a shortage. A reset starts the count again.
TEST_F(FarHeapTest, CountsTheAllocationsRefusedForWantOfRoom) {
    pc_far_heap_reset(100'000);
    EXPECT_EQ(pc_far_alloc_failures(), 0u);
    pc_far_alloc(0);
    pc_far_alloc(65536);
    EXPECT_EQ(pc_far_alloc_failures(), 0u);
    ASSERT_FALSE(pc_far_is_null(pc_far_alloc(65535)));
    EXPECT_TRUE(pc_far_is_null(pc_far_alloc(40'000)));
    // The same request again counts again, hence 2 below.
    EXPECT_TRUE(pc_far_is_null(pc_far_alloc(40'000)));
    EXPECT_EQ(pc_far_alloc_failures(), 2u);
    pc_far_heap_reset(100'000);
    EXPECT_EQ(pc_far_alloc_failures(), 0u);
}

TEST_F(FarHeapTest, ResetFreesEveryBlock) {
    pc_far_alloc(1000);
    pc_far_alloc(2000);
    pc_far_heap_reset(PC_FAR_HEAP_DEFAULT);
    EXPECT_EQ(pc_far_blocks_in_use(), 0u);
    EXPECT_EQ(pc_far_free_bytes(), PC_FAR_HEAP_DEFAULT);
}

// The total asked for is 1 MB, more than lies below 0xA0000, so the address limit has to end the
// loop and not the total.
TEST_F(FarHeapTest, TotalBeyondConventionalMemoryStopsAtVideoMemory) {
    pc_far_heap_reset(0x100000);
    std::vector<FarPtr> blocks;
    for (FarPtr p = pc_far_alloc(65535); !pc_far_is_null(p); p = pc_far_alloc(65535)) blocks.push_back(p);
    EXPECT_GE(blocks.size(), 8u);
    for (FarPtr p : blocks) EXPECT_LE(pc_far_linear(p) + 65535, 0xA0000u);
    // Total less blocks would still give 524,288 after eight of them; the free figure must follow
    // the room that really exists.
    EXPECT_LT(pc_far_free_bytes(), 65535u) << "no room left is not reported as room";
}

TEST_F(FarHeapTest, BlocksNeverOverlapAndFreedRoomIsReused) {
    std::vector<FarPtr> blocks;
    // The + 1 keeps a size from being 0, which would be refused; sizes here run from 1 to 9000,
    // and the refills below from 1 to 4000.
    for (uint32_t i = 1; i <= 40; ++i) blocks.push_back(pc_far_alloc(i * 1237 % 9000 + 1));
    for (size_t i = 0; i < blocks.size(); i += 2) pc_far_free(blocks[i]);
    for (size_t i = 0; i < blocks.size(); i += 2) blocks[i] = pc_far_alloc(uint32_t(i * 311 % 4000 + 1));
    struct Span {
        uint32_t from, to;
    };
    std::vector<Span> spans;
    for (FarPtr p : blocks) {
        ASSERT_FALSE(pc_far_is_null(p));
        spans.push_back({pc_far_linear(p), pc_far_linear(p) + pc_far_block_size(p)});
    }
    std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.from < b.from; });
    // With the spans sorted by start, checking neighbours covers every pair; blocks may touch.
    for (size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].to, spans[i].from);
    EXPECT_EQ(pc_far_blocks_in_use(), 40u);
}

TEST_F(FarHeapTest, FreeIgnoresWhatWasNotAllocated) {
    FarPtr a = pc_far_alloc(100);
    FarPtr b = pc_far_alloc(100);
    uint32_t free_before = pc_far_free_bytes();
    pc_far_free(FAR_NULL);
    pc_far_free(FarPtr{a.seg, 4});
    // 100 bytes span seven 16-byte paragraphs, so this segment lies inside block a: only a block's
    // exact start frees it.
    pc_far_free(FarPtr{uint16_t(a.seg + 1), 0});
    pc_far_free(FarPtr{0xA000, 0});
    EXPECT_EQ(pc_far_blocks_in_use(), 2u);
    EXPECT_EQ(pc_far_free_bytes(), free_before);
    pc_far_free(a);
    // The second free must change nothing, so the count drops by one and b keeps its size.
    pc_far_free(a);
    EXPECT_EQ(pc_far_blocks_in_use(), 1u);
    EXPECT_EQ(pc_far_block_size(b), 100u);
    EXPECT_EQ(pc_far_block_size(a), 0u);
}

TEST_F(FarHeapTest, BlocksAreUsableMemory) {
    FarPtr a = pc_far_alloc(65535);
    FarPtr b = pc_far_alloc(10);
    pc_fill(a, 0xAB, 65535);
    // Offset 65534 is the block's last byte. The check on b relies on its memory reading 0 until
    // something writes it.
    EXPECT_EQ(pc_peek8(pc_far_add(a, 65534)), 0xAB);
    EXPECT_EQ(pc_peek8(b), 0) << "the next block starts past the last byte";
}

}  // namespace
