// The CPU's repeated string instructions: whatever path each takes, the
// memory, the planes and the latches end as that many single accesses in
// ascending order would leave them.
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

// The VGA register state a case runs in.
struct VgaSetup {
    // When false, prepare switches mode 13h to the unchained layout after the mode set.
    bool chained;
    // rotate holds the whole Data Rotate register, so 0x18 means no rotation with the XOR function
    // in bits 3-4.
    uint8_t write_mode, rotate, bit_mask, map_mask;
};

constexpr VgaSetup LATCH_COPY = {false, 1, 0x00, 0xFF, 0x0F};
// Map mask 0x05 opens planes 0 and 2; the other two must keep their patterned bytes.
constexpr VgaSetup LATCH_COPY_TWO_PLANES = {false, 1, 0x00, 0xFF, 0x05};
constexpr VgaSetup PLAIN_WRITES = {false, 0, 0x00, 0xFF, 0x0F};
constexpr VgaSetup PLAIN_WRITES_TWO_PLANES = {false, 0, 0x00, 0xFF, 0x0A};
// Bits 2-5 of each stored byte are CPU byte XOR latch, and the rest come straight from the latch,
// so the result depends on which latches are loaded at each write.
constexpr VgaSetup MASKED_XOR = {false, 0, 0x18, 0x3C, 0x0F};
constexpr VgaSetup CHAINED_LATCH_COPY = {true, 1, 0x00, 0xFF, 0x0F};

enum class Op { movsb, stosb, stosw };

// One row of the table. The name also becomes the test's name, so it must be unique and made of
// letters, digits or underscores.
struct StringCase {
    const char* name;
    Op op;
    VgaSetup vga;
    FarPtr dst, src;  // src unused by the stores
    // Counts words for stosw and bytes for the other two operations.
    uint16_t count;
    // stosb uses the low byte only, and movsb ignores it.
    uint16_t value;
};

// The machine after a case's preparation: patterned planes and memory, the
// registers set, the latches loaded from a known byte.
void prepare(const VgaSetup& v) {
    // Starting from power-on makes two calls with the same setup give the same state, which the
    // comparison relies on.
    pc_power_on(PcConfig{});
    PcRegs r{0x0013, 0, 0, 0, false, false};
    pc_int86(0x10, &r);
    // A word written to an index port puts the low byte in the index and the high byte in the
    // data: here register 4 gets 06h, which turns chaining off.
    if (!v.chained) pc_out16(0x3C4, 0x0604);
    // The o / 251 term breaks the 256-byte period of o * 7: plane 0 holds 0 at offset 0 but 1 at
    // offset 256. A copy displaced by 256 bytes therefore shows up.
    for (uint32_t o = 0; o < 0x10000; ++o)
        for (int p = 0; p < 4; ++p) pc_vga_set_plane_byte(p, uint16_t(o), uint8_t(o * 7 + o / 251 + p * 64));
    for (uint32_t a = 0; a < PC_MEMORY_BYTES; ++a)
        if (!pc_linear_is_vga(a)) pc_memory[a] = uint8_t(a * 3 + a / 509);
    // Must follow the plane fill, because the read takes its latches from there. Unchained, offset
    // 0x7777 gives BA FA 3A 7A for planes 0-3. Stores read nothing from video memory, so these
    // latches last through a whole fill.
    pc_peek8({PC_VGA_SEGMENT, 0x7777});
    // Replaces the whole Mode register, which also selects read mode 0.
    pc_out16(0x3CE, uint16_t(v.write_mode << 8 | 0x05));
    pc_out16(0x3CE, uint16_t(v.rotate << 8 | 0x03));
    pc_out16(0x3CE, uint16_t(v.bit_mask << 8 | 0x08));
    pc_out16(0x3C4, uint16_t(v.map_mask << 8 | 0x02));
}

// Runs the case through the repeated instructions, the side being tested.
void run_string_op(const StringCase& c) {
    switch (c.op) {
    case Op::movsb: pc_rep_movsb(c.dst, c.src, c.count); break;
    case Op::stosb: pc_rep_stosb(c.dst, uint8_t(c.value), c.count); break;
    case Op::stosw: pc_rep_stosw(c.dst, c.value, c.count); break;
    }
}

// The reference side: the same operation as separate accesses, one element at a time from the
// lowest address up.
void run_single_accesses(const StringCase& c) {
    for (uint32_t i = 0; i < c.count; ++i) {
        switch (c.op) {
        // The peek is an argument, so it finishes before the poke. A video source thus loads the
        // latches this very write uses, and in an overlapping move later reads see bytes already
        // written.
        case Op::movsb: pc_poke8(pc_far_add(c.dst, int32_t(i)), pc_peek8(pc_far_add(c.src, int32_t(i)))); break;
        case Op::stosb: pc_poke8(pc_far_add(c.dst, int32_t(i)), uint8_t(c.value)); break;
        case Op::stosw: pc_poke16(pc_far_add(c.dst, int32_t(2 * i)), c.value); break;
        }
    }
}

// Everything the two runs are compared on. Plane p, offset o sits at planes[p * 0x10000 + o].
struct Snapshot {
    std::vector<uint8_t> memory, planes;
    uint32_t latch;
};

Snapshot snapshot() {
    // The latch is taken here, ahead of the plane walk below.
    Snapshot s{std::vector<uint8_t>(pc_memory, pc_memory + PC_MEMORY_BYTES), std::vector<uint8_t>(4 * 0x10000),
               pc_vga_latch};
    for (int p = 0; p < 4; ++p)
        for (uint32_t o = 0; o < 0x10000; ++o) s.planes[p * 0x10000 + o] = pc_vga_plane_byte(p, uint16_t(o));
    return s;
}

// Counts unequal positions, so a failure reports a number. Both vectors must have the same length,
// as two snapshots do.
size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

constexpr FarPtr V(uint16_t off) { return FarPtr{PC_VGA_SEGMENT, off}; }

// Several rows cross a boundary part way. A destination offset of 0xFFF0 leaves 16 of 100 bytes
// before the end of the 64K window, and FFFF:0000 is linear 0xFFFF0, 16 bytes short of 1 MiB. Zero
// counts must change nothing, latches included.
const StringCase STRING_CASES[] = {
    {"PageCopyThroughLatches", Op::movsb, LATCH_COPY, V(0), V(32000), 16000, 0},
    {"LatchCopyToTwoPlanes", Op::movsb, LATCH_COPY_TWO_PLANES, V(16000), V(32000), 16000, 0},
    {"LatchCopyWrappingBothOffsets", Op::movsb, LATCH_COPY, V(0xFFF0), V(0xFFE0), 100, 0},
    {"LatchCopyOntoItsOwnTail", Op::movsb, LATCH_COPY, V(0x1001), V(0x1000), 500, 0},
    {"LatchCopyOntoItsOwnHead", Op::movsb, LATCH_COPY, V(0x1000), V(0x1004), 500, 0},
    {"LatchCopyChained", Op::movsb, CHAINED_LATCH_COPY, V(0), V(32000), 4000, 0},
    {"VideoToVideoInWriteModeZero", Op::movsb, MASKED_XOR, V(100), V(20000), 3000, 0},
    {"PlainToVideo", Op::movsb, PLAIN_WRITES_TWO_PLANES, V(80), {0x2000, 0x0000}, 8000, 0},
    {"VideoToPlain", Op::movsb, PLAIN_WRITES, {0x2000, 0x0005}, V(16000), 8000, 0},
    {"PlainToPlain", Op::movsb, PLAIN_WRITES, {0x3000, 0x0000}, {0x2000, 0x0000}, 65535, 0},
    {"PlainOntoItsOwnTail", Op::movsb, PLAIN_WRITES, {0x2000, 0x0010}, {0x2000, 0x0000}, 1000, 0},
    {"PlainWrappingTheSegment", Op::movsb, PLAIN_WRITES, {0x3000, 0xFF00}, {0x2000, 0x8000}, 1000, 0},
    {"PlainPastOneMiB", Op::movsb, PLAIN_WRITES, {0xFFFF, 0x0000}, {0x2000, 0x0000}, 100, 0},
    {"PlainIntoTheWindowFromBelow", Op::movsb, PLAIN_WRITES, {0x9FFF, 0x0000}, {0x2000, 0x0000}, 100, 0},
    {"NothingMoved", Op::movsb, LATCH_COPY, V(0), V(32000), 0, 0},
    {"VideoFill", Op::stosb, PLAIN_WRITES, V(0xFF00), {}, 1000, 0x5A},
    {"VideoFillTwoPlanes", Op::stosb, PLAIN_WRITES_TWO_PLANES, V(10), {}, 16000, 0x5A},
    {"VideoFillMasked", Op::stosb, MASKED_XOR, V(10), {}, 16000, 0x5A},
    {"VideoFillChained", Op::stosb, {true, 0, 0, 0xFF, 0x0F}, V(10), {}, 16000, 0x5A},
    {"PlainFill", Op::stosb, PLAIN_WRITES, {0x2000, 0x0100}, {}, 60000, 0xC3},
    {"PlainFillPastOneMiB", Op::stosb, PLAIN_WRITES, {0xFFFF, 0x0008}, {}, 40, 0xC3},
    {"VideoWordFill", Op::stosw, PLAIN_WRITES, V(0x0001), {}, 8000, 0x4141},
    {"VideoWordFillWrapping", Op::stosw, PLAIN_WRITES, V(0xFFFF), {}, 8000, 0x4141},
    {"VideoWordFillTwoColours", Op::stosw, PLAIN_WRITES, V(0x0100), {}, 8000, 0x4142},
    {"VideoWordFillMasked", Op::stosw, MASKED_XOR, V(0x0100), {}, 8000, 0x4141},
    {"VideoWordFillInLatchMode", Op::stosw, LATCH_COPY, V(0x0100), {}, 8000, 0x4141},
    {"PlainWordFill", Op::stosw, PLAIN_WRITES, {0x2000, 0x0001}, {}, 30000, 0x7777},
    {"PlainWordFillTwoBytes", Op::stosw, PLAIN_WRITES, {0x2000, 0xFFF0}, {}, 30000, 0x1234},
    {"NothingFilled", Op::stosw, PLAIN_WRITES, V(0), {}, 0, 0x1111},
};

class StringOpTest : public ::testing::TestWithParam<StringCase> {};

// The state is prepared again between the runs; otherwise the second would start from the first
// one's output, and overlapping moves or XOR writes would differ for that reason alone.
TEST_P(StringOpTest, EndsAsSingleAccessesWould) {
    const StringCase& c = GetParam();
    prepare(c.vga);
    run_single_accesses(c);
    Snapshot want = snapshot();
    prepare(c.vga);
    run_string_op(c);
    Snapshot got = snapshot();
    EXPECT_EQ(differing(got.planes, want.planes), 0u) << "plane bytes";
    EXPECT_EQ(differing(got.memory, want.memory), 0u) << "memory bytes";
    // A video source must leave the latches of its last byte read, which neither memory nor planes
    // would reveal.
    EXPECT_EQ(got.latch, want.latch);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringOpTest, ::testing::ValuesIn(STRING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The forward move onto its own tail repeats the first bytes: what the
// block path must not turn into a memmove.
TEST(StringOpRepeatTest, ForwardMoveOntoItsOwnTailRepeatsTheSource) {
    // The pattern puts 1, 4, 7, 10 at the start of segment 2000h, so a repeat of the first three
    // bytes can be told from a plain copy.
    prepare(PLAIN_WRITES);
    const uint8_t head[3] = {pc_memory[0x20000], pc_memory[0x20001], pc_memory[0x20002]};
    // The destination is 3 bytes ahead, so from the fourth byte on the move reads what it wrote
    // itself. Byte 6 must become 1, where a memmove would put 10.
    pc_rep_movsb({0x2000, 0x0003}, {0x2000, 0x0000}, 300);
    // 303 is the 3 untouched head bytes plus the 300 moved ones.
    for (int i = 0; i < 303; ++i) ASSERT_EQ(pc_memory[0x20000 + i], head[i % 3]) << "byte " << i;
}

}  // namespace
