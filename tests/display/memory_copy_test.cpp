// Block copies and the zero-run expander on far memory.
#include <gmock/gmock.h>

#include <vector>

#include "display/pixels.h"
#include "tests/support/machine_fixture.h"

using ::testing::ElementsAreArray;

namespace {

// The two segments lie 1000h paragraphs, or 65536 bytes, apart, so even copies that use a whole
// segment do not overlap.
constexpr uint16_t SRC = 0x5000;
constexpr uint16_t DST = 0x6000;
// Differs from 0 as well, so an unwanted zero shows up as clearly as an unwanted data byte.
constexpr uint8_t UNTOUCHED = 0xCC;

using MemoryCopyTest = MachineTest;

void put(FarPtr at, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) pc_poke8(pc_far_add(at, int32_t(i)), bytes[i]);
}

std::vector<uint8_t> get(FarPtr at, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = pc_peek8(pc_far_add(at, int32_t(i)));
    return bytes;
}

// The copy must run upwards one byte at a time, because each byte read may be one just written.
// From offset 0 to 1 the first byte spreads over the next four. From 0 to 2 with a count of 3, the
// third byte read is the 1 that the first step stored, which gives 1, 2, 1, 2, 1.
TEST_F(MemoryCopyTest, ForwardCopyOntoItselfSpreadsTheFirstByte) {
    put({SRC, 0}, {1, 2, 3, 4, 5, 6});
    mem_copy_far(SRC, 1, 4, SRC, 0);
    EXPECT_THAT(get({SRC, 0}, 6), ElementsAreArray({1, 1, 1, 1, 1, 6}));
    put({SRC, 0}, {1, 2, 3, 4, 5, 6});
    mem_copy({SRC, 2}, {SRC, 0}, 3);
    EXPECT_THAT(get({SRC, 0}, 6), ElementsAreArray({1, 2, 1, 2, 1, 6}));
}

TEST_F(MemoryCopyTest, CopiesOfNoBytesTouchNothing) {
    put({SRC, 0}, {9, 9, 9});
    pc_fill({DST, 0}, UNTOUCHED, 16);
    mem_copy_far(DST, 0, 0, SRC, 0);
    mem_copy({DST, 0}, {SRC, 0}, 0);
    // Both ways to copy nothing: five rows of no width, then no rows of width three.
    mem_copy_strided(SRC, 0, 1, 0, 5, DST, 0, 1);
    mem_copy_strided(SRC, 0, 1, 3, 0, DST, 0, 1);
    EXPECT_THAT(get({DST, 0}, 16), ElementsAreArray(std::vector<uint8_t>(16, UNTOUCHED)));
}

// Offsets are 16 bits wide: the source runs FFFEh, FFFFh, 0, 1 and the destination FFFFh, 0, 1, 2,
// each wrapping at its own moment.
TEST_F(MemoryCopyTest, CopiesWrapInsideTheirSegments) {
    put({SRC, 0xFFFE}, {0xA1, 0xA2});
    put({SRC, 0}, {0xA3, 0xA4});
    mem_copy_far(DST, 0xFFFF, 4, SRC, 0xFFFE);
    EXPECT_EQ(pc_peek8({DST, 0xFFFF}), 0xA1);
    EXPECT_THAT(get({DST, 0}, 3), ElementsAreArray({0xA2, 0xA3, 0xA4}));
    // This is the linear address right after DST:FFFFh, where a copy that carried into the segment
    // would land.
    EXPECT_EQ(pc_peek8({DST + 0x1000, 0}), 0) << "nothing spills into the next segment";
}

TEST_F(MemoryCopyTest, StridedCopyMovesRowsWithTheirOwnStrides) {
    // Three bytes are laid in each row but two are copied, so the 20, 21 and 22 must not turn up
    // in the destination.
    for (uint16_t row = 0; row < 3; ++row) put({SRC, uint16_t(row * 10)}, {uint8_t(row), uint8_t(row + 10), uint8_t(row + 20)});
    pc_fill({DST, 0}, UNTOUCHED, 32);
    mem_copy_strided(SRC, 0, 10, 2, 3, DST, 1, 4);
    EXPECT_THAT(get({DST, 0}, 12), ElementsAreArray(std::vector<uint8_t>{UNTOUCHED, 0, 10, UNTOUCHED, UNTOUCHED, 1, 11, UNTOUCHED,
                                                     UNTOUCHED, 2, 12, UNTOUCHED}));
}

TEST_F(MemoryCopyTest, EightRowsTakeOneWordEach) {
    std::vector<uint8_t> words;
    for (uint8_t i = 0; i < 16; ++i) words.push_back(uint8_t(0x40 + i));
    put({SRC, 0x100}, words);
    pc_fill({DST, 0}, UNTOUCHED, 8 * 80);
    // The source is packed, two bytes a row, while the destination steps 80. Row 2 takes 44h and
    // 45h to offset 163.
    mem_copy_8rows(SRC, 0x100, DST, 3, 80);
    for (int row = 0; row < 8; ++row) {
        std::vector<uint8_t> expected = {UNTOUCHED, uint8_t(0x40 + 2 * row), uint8_t(0x41 + 2 * row), UNTOUCHED};
        EXPECT_THAT(get({DST, uint16_t(2 + row * 80)}, 4), ElementsAreArray(expected)) << "row " << row;
    }
}

// A stream is a run of records: a count of zeros, a 16-bit count of literals with its low byte
// first, then the literals. 03 02 00 AA BB gives three zeros, AA and BB.
struct ZeroRunCase {
    const char* name;
    std::vector<uint8_t> stream;
    // Signed, and a value of zero or below means there are no records; the closing zeros are still
    // written.
    int16_t length;
    std::vector<uint8_t> expanded;  // before the closing 200 zeros
};

// Lets a failure print the case's name in place of its raw bytes.
void PrintTo(const ZeroRunCase& c, std::ostream* os) { *os << c.name; }

class ZeroRunTest : public MachineTest, public ::testing::WithParamInterface<ZeroRunCase> {};

// Bytes after the stream's length must never be read; they are set to a
// value that would show if they were.
TEST_P(ZeroRunTest, ExpandsAndClosesWithTwoHundredZeros) {
    const ZeroRunCase& c = GetParam();
    std::vector<uint8_t> memory = c.stream;
    memory.resize(memory.size() + 300, 0xEE);
    put({SRC, 0x10}, memory);
    pc_fill({DST, 0}, UNTOUCHED, 0x2000);

    // The result counts the closing zeros too: the first record case returns 5 + 200 = 205.
    // Starting at 20h leaves a byte in front to check.
    uint16_t written = mem_expand_zero_runs({SRC, 0x10}, {DST, 0x20}, c.length);

    std::vector<uint8_t> expected = c.expanded;
    expected.resize(expected.size() + 200, 0);
    ASSERT_EQ(written, expected.size());
    EXPECT_THAT(get({DST, 0x20}, expected.size()), ElementsAreArray(expected));
    EXPECT_EQ(pc_peek8({DST, uint16_t(0x20 + written)}), UNTOUCHED) << "nothing written past the result";
    EXPECT_EQ(pc_peek8({DST, 0x1F}), UNTOUCHED);
}

const std::vector<uint8_t> AA_BB = {0xAA, 0xBB};

// The stream's length outranks the counts inside it. With FFFFh literals announced at position 3,
// a 16-bit sum would wrap to 2, yet the one byte left is copied and the expansion ends. A literal
// count whose high byte is missing gives no literals, but its zeros have already been written.
INSTANTIATE_TEST_SUITE_P(
    Streams, ZeroRunTest,
    ::testing::Values(
        ZeroRunCase{"Record", {0x03, 0x02, 0x00, 0xAA, 0xBB}, 5, {0, 0, 0, 0xAA, 0xBB}},
        ZeroRunCase{"TwoRecords", {0x01, 0x01, 0x00, 0x11, 0x00, 0x02, 0x00, 0x22, 0x33}, 9, {0, 0x11, 0x22, 0x33}},
        ZeroRunCase{"ZerosOnly", {0x05}, 1, {0, 0, 0, 0, 0}},
        ZeroRunCase{"LiteralCountCutShort", {0x04, 0x07}, 2, {0, 0, 0, 0}},
        ZeroRunCase{"Empty", {}, 0, {}},
        ZeroRunCase{"NegativeLength", {0x05, 0x01, 0x00, 0x77}, -3, {}},
        ZeroRunCase{"LengthShorterThanData", {0x00, 0x03, 0x00, 0x11, 0x22, 0x33}, 4, {0x11}},
        ZeroRunCase{"LiteralsBeyondTheStream", {0x02, 0x05, 0x00, 0xAA, 0xBB}, 5, {0, 0, 0xAA, 0xBB}},
        ZeroRunCase{"HugeLiteralCount", {0x00, 0xFF, 0xFF, 0x5A}, 4, {0x5A}},
        ZeroRunCase{"LiteralCountNearlyWrapsLength", {0x00, 0xF5, 0xFF, 0x01, 0x02, 0x03}, 6, {0x01, 0x02, 0x03}},
        ZeroRunCase{"EmptyLiteralRun", {0x02, 0x00, 0x00, 0x01, 0x00, 0x00}, 6, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<ZeroRunCase>& info) { return std::string(info.param.name); });

}  // namespace
