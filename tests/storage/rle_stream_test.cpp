// The packed stream: the greedy packer, the row-bounded packer and the
// bounded unpacker.
#include <algorithm>
#include <random>

#include "tests/storage/storage_fixture.h"

namespace {

class RleStreamTest : public StorageTest {
protected:
    // Packs pixels from one block into another; empty when packing gave up.
    static Bytes pack(const Bytes& pixels, uint16_t row_width = 0) {
        FarPtr src = pc_far_alloc(uint32_t(pixels.size()));
        FarPtr dst = pc_far_alloc(uint32_t(pixels.size()));
        pc_copy_in(src, pixels.data(), uint32_t(pixels.size()));
        uint16_t len = rle_pack(src, uint16_t(pixels.size()), row_width, dst);
        Bytes out(len);
        if (len) pc_copy_out(out.data(), dst, len);
        pc_far_free(src);
        pc_far_free(dst);
        return out;
    }
};

struct PackCase {
    const char* what;
    Bytes pixels;
    uint16_t row_width;
    Bytes packed;  // empty: packing gives up
};

TEST_F(RleStreamTest, PacksGreedilyAndGivesUpWhenNotShorter) {
    const PackCase cases[] = {
        {"a triple, a high single, a low single, then a run", concat({{5, 5, 5, 0xC8, 7}, repeat(20, 0)}), 0,
         {0xC3, 5, 0xC1, 0xC8, 7, 0xD4, 0}},
        {"the same five pixels alone are not shorter", {5, 5, 5, 0xC8, 7}, 0, {}},
        {"70 zeros, then three singles", concat({repeat(70, 0), {1, 2, 3}}), 0, {0xFF, 0, 0xC7, 0, 1, 2, 3}},
        {"a pair is a count, so four pixels give four bytes", {1, 1, 2, 3}, 0, {}},
        {"a high pixel and a low one give three bytes", {0xC8, 1}, 0, {}},
        {"six equal pixels as one run", repeat(6, 9), 0, {0xC6, 9}},
        {"six equal pixels in rows of three", repeat(6, 9), 3, {0xC3, 9, 0xC3, 9}},
        {"a 64th equal pixel starts a new run", repeat(64, 0xF0), 0, {0xFF, 0xF0, 0xC1, 0xF0}},
        {"a row wider than the sprite bounds nothing", repeat(10, 4), 50, {0xCA, 4}},
        {"one pixel never packs", {7}, 0, {}},
    };
    for (const PackCase& c : cases) EXPECT_EQ(pack(c.pixels, c.row_width), c.packed) << c.what;
}

TEST_F(RleStreamTest, NoRunCrossesARowInRowBoundedPacking) {
    // 5 x 4 of one colour per two rows: a run per row, never one per picture.
    Bytes pixels = concat({repeat(10, 3), repeat(10, 4)});
    EXPECT_EQ(pack(pixels, 5), (Bytes{0xC5, 3, 0xC5, 3, 0xC5, 4, 0xC5, 4}));
    EXPECT_EQ(pack(pixels), (Bytes{0xCA, 3, 0xCA, 4}));
}

struct UnpackCase {
    const char* what;
    Bytes stream;
    uint16_t n;
    Bytes pixels;  // what lands in the n bytes
    uint16_t written;
};

TEST_F(RleStreamTest, UnpacksWithinTheStreamAndTheDestination) {
    const uint8_t F = 0xEE;  // what the destination held before
    const UnpackCase cases[] = {
        {"a count byte C0h produces nothing", {0xC0, 0x33, 0x02}, 1, {2}, 1},
        {"a run past n is cut at n", {0xC5, 7}, 3, {7, 7, 7}, 3},
        {"a count byte at the very end has no value", {1, 0xC5}, 4, {1, F, F, F}, 1},
        {"a stream that ends early leaves the rest", {1, 2}, 5, {1, 2, F, F, F}, 2},
        {"the bytes after the n-th pixel are not read", {0xC2, 8, 0xFF, 9}, 2, {8, 8}, 2},
        {"no pixels: nothing written", {0xC5, 7}, 0, {}, 0},
        {"high values through count bytes", {0xC1, 0xC8, 0xC2, 0xFF, 5}, 4, {0xC8, 0xFF, 0xFF, 5}, 4},
    };
    for (const UnpackCase& c : cases) {
        // The stream sits at the end of its block and the destination fills
        // its block, so that the span checks see any step outside.
        FarPtr src = pc_far_alloc(uint32_t(c.stream.size()));
        pc_copy_in(src, c.stream.data(), uint32_t(c.stream.size()));
        FarPtr guard = pc_far_alloc(16);
        pc_fill(guard, 0x5A, 16);
        FarPtr dst = pc_far_alloc(c.n ? c.n : 1);
        pc_fill(dst, F, c.n ? c.n : 1);
        FarPtr after = pc_far_alloc(16);
        pc_fill(after, 0x5A, 16);
        EXPECT_EQ(rle_unpack(src, uint16_t(c.stream.size()), dst, c.n), c.written) << c.what;
        Bytes out(c.n);
        if (c.n) pc_copy_out(out.data(), dst, c.n);
        EXPECT_EQ(out, c.pixels) << c.what;
        Bytes tail(16);
        pc_copy_out(tail.data(), after, 16);
        EXPECT_EQ(tail, repeat(16, 0x5A)) << c.what;
        for (FarPtr b : {src, guard, dst, after}) pc_far_free(b);
    }
}

TEST_F(RleStreamTest, EveryPictureComesBackFromItsPackedForm) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        uint16_t w = uint16_t(1 + rng() % 80), h = uint16_t(1 + rng() % 40);
        int colours = 1 + int(rng() % 6);
        Bytes pixels(size_t(w) * h);
        uint8_t v = 0;
        for (auto& p : pixels) {
            if (rng() % 5 == 0) v = uint8_t(0xBE + rng() % colours);  // either side of C0h
            p = v;
        }
        for (uint16_t row : {uint16_t(0), w}) {
            Bytes packed = pack(pixels, row);
            if (packed.empty()) continue;
            ASSERT_LT(packed.size(), pixels.size());
            Sprite s = make_packed(int16_t(w), int16_t(h), packed);
            EXPECT_EQ(pixels_of(s), pixels);
            FarPtr dst = pc_far_alloc(uint32_t(pixels.size()));
            EXPECT_EQ(rle_unpack(s.pixels, uint16_t(packed.size()), dst, uint16_t(pixels.size())), pixels.size());
            Bytes out(pixels.size());
            pc_copy_out(out.data(), dst, uint32_t(out.size()));
            EXPECT_EQ(out, pixels);
            pc_far_free(dst);
            spr_free(&s);
        }
    }
}

// Any stream, however damaged, unpacks as reading it a byte at a time says:
// streams of every mix of single pixels, short and long runs, runs of 0,
// cut off anywhere, into destinations shorter and longer than they fill,
// whose bytes past the pixels written stay as they were.
TEST_F(RleStreamTest, AnyStreamUnpacksAsItsBytesOneByOneSay) {
    const auto by_bytes = [](const Bytes& s, Bytes& d) {
        size_t r = 0, w = 0;
        while (w < d.size() && r < s.size()) {
            uint8_t b = s[r++];
            size_t run = 1;
            if (b >= 0xC0) {
                if (r == s.size()) break;
                run = std::min<size_t>(b & 0x3F, d.size() - w);
                b = s[r++];
            }
            for (; run > 0; --run) d[w++] = b;
        }
        return uint16_t(w);
    };
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        Bytes stream(1 + rng() % 400);
        const unsigned count_share = 1 + rng() % 8;  // count bytes 1 in count_share
        for (auto& b : stream) b = rng() % count_share == 0 ? uint8_t(0xC0 + rng() % 64) : uint8_t(rng() % 0xC0);
        const uint16_t n = uint16_t(1 + rng() % 1200);
        Bytes want(n, 0xEE);
        const uint16_t written = by_bytes(stream, want);
        FarPtr src = pc_far_alloc(uint32_t(stream.size()));
        pc_copy_in(src, stream.data(), uint32_t(stream.size()));
        FarPtr dst = pc_far_alloc(n);
        pc_fill(dst, 0xEE, n);
        ASSERT_EQ(rle_unpack(src, uint16_t(stream.size()), dst, n), written) << "round " << round;
        Bytes out(n);
        pc_copy_out(out.data(), dst, n);
        ASSERT_EQ(out, want) << "round " << round;
        pc_far_free(src);
        pc_far_free(dst);
    }
}

// Spans that cannot be reached as one piece of host memory (here: one that
// wraps its segment) take the byte-by-byte path with the same result.
TEST_F(RleStreamTest, UnpacksAcrossASegmentWrap) {
    const Bytes stream = {0xC4, 0x11, 0x22, 0xC3, 0xD0};
    FarPtr src = {0x3000, 0xFFFD};
    for (size_t i = 0; i < stream.size(); ++i) pc_poke8(pc_far_add(src, int32_t(i)), stream[i]);
    FarPtr dst = {0x5000, 0xFFFE};
    EXPECT_EQ(rle_unpack(src, uint16_t(stream.size()), dst, 8), 8);
    Bytes out;
    for (int i = 0; i < 8; ++i) out.push_back(pc_peek8(pc_far_add(dst, i)));
    EXPECT_EQ(out, (Bytes{0x11, 0x11, 0x11, 0x11, 0x22, 0xD0, 0xD0, 0xD0}));
    EXPECT_EQ(pc_peek8({0x5000, 0}), 0x11);  // the wrap stays in the segment
}

TEST_F(RleStreamTest, TellsPackedFromRawBySize) {
    Sprite zero{};
    EXPECT_EQ(spr_is_packed(&zero), 1);  // size - 4 is 65532 in 16 bits
    Sprite raw{4 + 6, 3, 2, FAR_NULL};
    EXPECT_EQ(spr_is_packed(&raw), 0);
    Sprite packed{4 + 2, 3, 2, FAR_NULL};
    EXPECT_EQ(spr_is_packed(&packed), 1);
    Sprite wide{uint16_t(4 + 24464), 300, 300, FAR_NULL};  // 90,000 in 16 bits
    EXPECT_EQ(spr_is_packed(&wide), 0);
}

}  // namespace
