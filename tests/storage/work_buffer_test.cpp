// The work buffer: reserving in units of 1000 bytes and the enlargement that
// the packing operations and the packed draws make for one call.
#include "tests/storage/storage_fixture.h"

namespace {

using WorkBufferTest = StorageTest;

TEST_F(WorkBufferTest, ReservesWholeUnitsUpToAFullScreen) {
    EXPECT_EQ(work_buffer_reserve(100), 1);
    EXPECT_EQ(work_buffer.units, 64);
    EXPECT_EQ(pc_far_block_size(work_buffer.data), 64000u);

    EXPECT_EQ(work_buffer_reserve(3), 1);  // the old block is released first
    EXPECT_EQ(work_buffer.units, 3);
    EXPECT_EQ(pc_far_block_size(work_buffer.data), 3000u);
    EXPECT_EQ(pc_far_blocks_in_use(), 1u);

    EXPECT_EQ(work_buffer_reserve(0), 255);
    EXPECT_TRUE(pc_far_is_null(work_buffer.data));
    EXPECT_EQ(work_buffer.units, 0);
    EXPECT_EQ(pc_far_blocks_in_use(), 0u);

    work_buffer_release();  // nothing to release
    EXPECT_EQ(work_buffer.units, 0);
}

TEST_F(WorkBufferTest, AFailedReserveLeavesNoBuffer) {
    pc_far_heap_reset(20000);
    ASSERT_EQ(work_buffer_reserve(10), 1);
    EXPECT_EQ(work_buffer_reserve(30), 255);
    EXPECT_TRUE(pc_far_is_null(work_buffer.data));
    EXPECT_EQ(work_buffer.units, 0);
    EXPECT_EQ(pc_far_blocks_in_use(), 0u);
}

struct GrowthCase {
    uint8_t reserved;
    uint16_t n;
    uint8_t during;  // units while the call runs
    bool enlarged;
    bool holds;
};

TEST_F(WorkBufferTest, EnlargesForOneCallAndComesBack) {
    const GrowthCase cases[] = {
        {1, 1000, 1, false, true},   {1, 1001, 2, true, true},    {10, 20000, 21, true, true},
        {0, 64000, 64, true, true},  {64, 64000, 64, false, true}, {0, 1, 1, true, true},
        {5, 64001, 5, false, false},  // no buffer can ever hold it: keep the one there is
        {0, 0, 0, false, true},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.reserved) << " units, n = " << c.n);
        if (c.reserved) {
            ASSERT_EQ(work_buffer_reserve(c.reserved), 1);
        } else {
            work_buffer_release();
        }
        WorkBufferGrowth g = work_buffer_enlarge(c.n);
        EXPECT_EQ(g.enlarged, c.enlarged);
        EXPECT_EQ(work_buffer.units, c.during);
        EXPECT_EQ(work_buffer_holds(c.n), c.holds);
        work_buffer_restore(g);
        EXPECT_EQ(work_buffer.units, c.reserved);
        EXPECT_EQ(pc_far_block_size(work_buffer.data), c.reserved * 1000u);
        EXPECT_EQ(pc_far_blocks_in_use(), c.reserved ? 1u : 0u);
    }
}

TEST_F(WorkBufferTest, AnEnlargementThatFailsHoldsNothing) {
    pc_far_heap_reset(15000);
    ASSERT_EQ(work_buffer_reserve(10), 1);
    WorkBufferGrowth g = work_buffer_enlarge(20000);
    EXPECT_FALSE(work_buffer_holds(20000));
    work_buffer_restore(g);
    EXPECT_EQ(work_buffer.units, 10);  // reserved again once the call is over
}

}  // namespace
