// The picture the display shows: the chained layout of mode 13h, the
// unchained layout with its start address, row pitch and pixel panning, the
// refresh switch, text mode, and the frames handed to the front end.
#include <algorithm>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

constexpr int W = PC_SCREEN_W, H = PC_SCREEN_H;

// A DAC whose 64 first entries are 64 different colours, each component one
// of the four levels 0, 21, 42, 63 that every 6-to-8-bit rule turns into
// 00h, 55h, AAh, FFh; higher entries repeat them.
uint32_t level8(int level) { return uint32_t(level) * 0x55; }
uint32_t colour_of(uint8_t index) {
    int i = index & 63;
    return level8(i & 3) << 16 | level8((i >> 2) & 3) << 8 | level8(i >> 4);
}

class ScanOutTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        set_unchained_mode();
        load_test_dac();
    }
    static void load_test_dac() {
        pc_out8(VGA_DAC_WRITE_INDEX, 0);
        for (int i = 0; i < 256; ++i) {
            pc_out8(VGA_DAC_DATA, uint8_t(21 * (i & 3)));
            pc_out8(VGA_DAC_DATA, uint8_t(21 * ((i >> 2) & 3)));
            pc_out8(VGA_DAC_DATA, uint8_t(21 * ((i >> 4) & 3)));
        }
    }
    static std::vector<uint32_t> frame() {
        std::vector<uint32_t> out(W * H);
        pc_scan_out(out.data());
        return out;
    }
    // Counts the pixels of the frame that differ from want(x, y).
    template <typename F>
    static int wrong_pixels(const std::vector<uint32_t>& got, F want) {
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) wrong += got[y * W + x] != colour_of(want(x, y));
        return wrong;
    }
    // Every byte of video memory a colour of its own plane and offset.
    static uint8_t pattern(int plane, uint32_t offset) { return uint8_t(offset * 5 + offset / 80 + plane * 17); }
    static void fill_pattern() {
        for (uint32_t o = 0; o < 0x10000; ++o)
            for (int p = 0; p < 4; ++p) pc_vga_set_plane_byte(p, uint16_t(o), pattern(p, o));
    }
};

TEST_F(ScanOutTest, ChainedLayoutShowsMemoryInCpuAddressOrder) {
    set_mode(0x13);
    load_test_dac();
    for (uint32_t a = 0; a < uint32_t(W * H); ++a) pc_poke8(vram(uint16_t(a)), uint8_t(a * 7 + a / 320));
    EXPECT_EQ(wrong_pixels(frame(), [](int x, int y) { uint32_t a = uint32_t(y * W + x); return uint8_t(a * 7 + a / 320); }), 0);
}

TEST_F(ScanOutTest, UnchainedLayoutTakesPixelXFromPlaneXAnd3) {
    for (int p = 0; p < 4; ++p) {
        reg(VGA_SEQ_INDEX, 0x02, uint8_t(1 << p));
        for (uint16_t o = 0; o < 16000; ++o) pc_poke8(vram(o), uint8_t(o + p * 40));
    }
    EXPECT_EQ(wrong_pixels(frame(), [](int x, int y) { return uint8_t(y * 80 + (x >> 2) + (x & 3) * 40); }), 0);
}

struct LayoutCase {
    uint16_t start;
    uint8_t offset;   // CRT Controller Offset: rows are twice this many bytes apart
    uint8_t panning;  // Attribute Controller 13h: 0, 2, 4, 6 shift by 0-3 pixels
};

class LayoutTest : public ScanOutTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, RowsStartAtStartPlusTwiceOffsetPerRowShiftedByThePanning) {
    const LayoutCase c = GetParam();
    fill_pattern();
    reg(VGA_CRTC_INDEX, 0x13, c.offset);
    set_start(c.start);
    wait_next_retrace();
    set_panning(c.panning);
    pc_wait_us(100);  // past the retrace's end
    EXPECT_EQ(wrong_pixels(frame(),
                           [&](int x, int y) {
                               uint32_t column = uint32_t(x + c.panning / 2);
                               uint32_t offset = c.start + uint32_t(y) * 2 * c.offset + (column >> 2);
                               return pattern(int(column & 3), offset & 0xFFFF);
                           }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Registers, LayoutTest,
                         ::testing::Values(LayoutCase{0, 40, 0}, LayoutCase{16000, 40, 0}, LayoutCase{1, 40, 0},
                                           LayoutCase{0, 80, 0}, LayoutCase{0, 40, 2}, LayoutCase{0, 40, 4},
                                           LayoutCase{800, 40, 6}, LayoutCase{0xFF00, 40, 0},
                                           LayoutCase{0xFFF0, 80, 6}));

TEST_F(ScanOutTest, ShowsTheStartAddressTakenAtTheRetraceNotTheRegister) {
    fill_pattern();
    set_start(16000);
    auto row0 = [](int x, int y) { return pattern(x & 3, uint32_t(y * 80 + (x >> 2))); };
    EXPECT_EQ(wrong_pixels(frame(), row0), 0);
    wait_next_retrace();
    EXPECT_EQ(wrong_pixels(frame(), [](int x, int y) { return pattern(x & 3, uint32_t(16000 + y * 80 + (x >> 2))); }),
              0);
}

TEST_F(ScanOutTest, DacChangesShowAtOnce) {
    pc_out8(VGA_DAC_WRITE_INDEX, 0);
    for (int c = 0; c < 3; ++c) pc_out8(VGA_DAC_DATA, 63);
    std::vector<uint32_t> got = frame();
    EXPECT_EQ(got[0], 0xFFFFFFu);
    EXPECT_EQ(got[W * H - 1], 0xFFFFFFu);
}

TEST_F(ScanOutTest, RefreshSwitchBlanksThePictureAndBringsItBack) {
    fill_pattern();
    PcRegs r = bios(0x10, 0x1201, 0x0036);
    EXPECT_EQ(pc_lo(r.ax), 0x12) << "the service reports itself supported";
    EXPECT_TRUE(vga().refresh_off);
    EXPECT_EQ(wrong_pixels(frame(), [](int, int) { return uint8_t(0); }), 0) << "all black (entry 0 is black)";
    bios(0x10, 0x1200, 0x0036);
    EXPECT_FALSE(vga().refresh_off);
    EXPECT_EQ(wrong_pixels(frame(), [](int x, int y) { return pattern(x & 3, uint32_t(y * 80 + (x >> 2))); }), 0);
}

// With the palette handed to the CPU (bit 5 of the attribute index clear)
// the screen shows the overscan colour; handing it back brings the picture.
TEST_F(ScanOutTest, PaletteInTheCpusHandsShowsTheOverscanColour) {
    fill_pattern();
    auto picture = [](int x, int y) { return pattern(x & 3, uint32_t(y * 80 + (x >> 2))); };
    pc_in8(VGA_INPUT_STATUS_1);
    pc_out8(VGA_ATTR_INDEX, 0x11);  // overscan colour 2Dh, palette to the CPU
    pc_out8(VGA_ATTR_INDEX, 0x2D);
    EXPECT_EQ(wrong_pixels(frame(), [](int, int) { return uint8_t(0x2D); }), 0);
    pc_out8(VGA_ATTR_INDEX, 0x20);
    EXPECT_EQ(wrong_pixels(frame(), picture), 0);
}

TEST_F(ScanOutTest, TextModeShowsNoPicture) {
    fill_pattern();
    set_mode(0x83);  // text, video memory kept
    pc_out8(VGA_DAC_WRITE_INDEX, 0);
    for (int c = 0; c < 3; ++c) pc_out8(VGA_DAC_DATA, 63);  // a black that is not
    EXPECT_TRUE(vga().text_mode);
    std::vector<uint32_t> got = frame();
    int lit = 0;
    for (uint32_t px : got) lit += px != 0;
    EXPECT_EQ(lit, 0);
}

// The front end's view: one frame per refresh, scanned out when the new
// picture begins.
struct Presented {
    uint64_t number, time_us;
    uint32_t first_pixel;
};
std::vector<Presented> presented;
bool every_other(uint64_t number, uint64_t) { return number % 2 == 0; }
void keep(const PcFrame* f) { presented.push_back({f->number, f->time_us, f->pixels[0]}); }

TEST_F(ScanOutTest, FrontEndGetsOneFramePerRefreshAsItAsks) {
    presented.clear();
    pc_vga_set_plane_byte(0, 16000, 5);
    PcHostHooks hooks{};
    hooks.present = keep;
    pc_set_host(&hooks);
    set_start(16000);
    pc_wait_until(retrace_start_us(9) + 1);
    ASSERT_EQ(presented.size(), 9u);
    for (size_t i = 0; i < presented.size(); ++i) {
        EXPECT_EQ(presented[i].number, i + 1);
        EXPECT_EQ(presented[i].time_us, (i + 1) * PC_FRAME_NS / 1000);
        EXPECT_EQ(presented[i].first_pixel, colour_of(5)) << "the page taken at the retrace";
    }

    presented.clear();
    hooks.wants_frame = every_other;
    pc_wait_until(retrace_start_us(19) + 1);
    ASSERT_EQ(presented.size(), 5u);
    for (const Presented& p : presented) EXPECT_EQ(p.number % 2, 0u);
    pc_set_host(nullptr);
}

// Each frame handed over says which rows may differ from the last one the
// front end was given; a window redraws only those.
struct Kept {
    uint64_t number, since;
    std::vector<PcRowChange> rows;  // empty when not told
    std::vector<uint32_t> pixels;
    bool as_scanned;  // the same as a whole scan-out at that moment
};
std::vector<Kept> kept;
void keep_rows(const PcFrame* f) {
    std::vector<uint32_t> whole(W * H);
    pc_scan_out(whole.data());
    std::vector<uint32_t> pixels(f->pixels, f->pixels + size_t(f->width) * size_t(f->height));
    bool as_scanned = f->width == W && f->height == H ? pixels == whole : true;
    std::vector<PcRowChange> rows;
    if (f->changed_since != 0) rows.assign(f->changed_rows, f->changed_rows + H);
    kept.push_back({f->number, f->changed_since, std::move(rows), std::move(pixels), as_scanned});
}

// Waits for the next frame handed over.
const Kept& next_kept() {
    const size_t had = kept.size();
    while (kept.size() == had) pc_wait_us(1000);
    return kept.back();
}

void start_at(uint16_t start) {
    pc_out16(VGA_CRTC_INDEX, uint16_t((start & 0xFF) << 8 | 0x0D));
    pc_out16(VGA_CRTC_INDEX, uint16_t((start >> 8) << 8 | 0x0C));
}

// The last row shown wraps round the end of display memory halfway along.
constexpr uint16_t ROWS_START = uint16_t(0x10000 - 199 * 80 - 40);
uint16_t row_offset(int y) { return uint16_t(ROWS_START + y * 80); }

struct RowChanged {
    int y, left, right;
};

// What a frame must say changed: the rows listed (and no others), every
// row, or exactly the pixels that differ from the frame before, in some
// rows and not in others.
enum class Told { listed, every_row, where_pixels_differ };

struct RowsCase {
    const char* change;
    void (*make)();
    std::vector<RowChanged> rows;  // for Told::listed
    Told told;
};

// Where each row of a picture differs from another, first and last pixel.
std::vector<RowChanged> differences(const std::vector<uint32_t>& was, const std::vector<uint32_t>& now) {
    std::vector<RowChanged> rows;
    for (int y = 0; y < H; ++y) {
        int left = W, right = -1;
        for (int x = 0; x < W; ++x) {
            if (was[size_t(y * W + x)] == now[size_t(y * W + x)]) continue;
            left = std::min(left, x);
            right = x;
        }
        if (right >= 0) rows.push_back({y, left, right});
    }
    return rows;
}

const RowsCase rows_cases[] = {
    {"nothing", [] {}, {}, Told::listed},
    {"a byte of row 50 (plane 2 of word 7)", [] { pc_vga_set_plane_byte(2, uint16_t(row_offset(50) + 7), 0xEE); },
     {{50, 30, 30}}, Told::listed},
    {"the first pixel of row 10 and the last of row 120", [] {
         pc_vga_set_plane_byte(0, row_offset(10), 0x01);
         pc_vga_set_plane_byte(3, uint16_t(row_offset(120) + 79), 0x02);
     }, {{10, 0, 0}, {120, 319, 319}}, Told::listed},
    {"two pixels a word apart", [] {
         pc_vga_set_plane_byte(3, uint16_t(row_offset(60) + 20), 0x03);
         pc_vga_set_plane_byte(0, uint16_t(row_offset(60) + 22), 0x04);
     }, {{60, 83, 88}}, Told::listed},
    {"memory's last byte, in the row that wraps", [] { pc_vga_set_plane_byte(1, 0xFFFF, 0x77); },
     {{199, 157, 157}}, Told::listed},
    {"memory's first byte, in the same row", [] { pc_vga_set_plane_byte(1, 0x0000, 0x77); }, {{199, 161, 161}},
     Told::listed},
    {"one colour, shown here and there", [] {
         pc_out8(VGA_DAC_WRITE_INDEX, 9);
         for (int c = 0; c < 3; ++c) pc_out8(VGA_DAC_DATA, 63);
     }, {}, Told::where_pixels_differ},
    {"a colour and a byte", [] {
         pc_out8(VGA_DAC_WRITE_INDEX, 9);
         for (int c = 0; c < 3; ++c) pc_out8(VGA_DAC_DATA, 21);
         pc_vga_set_plane_byte(2, uint16_t(row_offset(33) + 40), 0x55);
     }, {}, Told::where_pixels_differ},
    {"the start address, a row on", [] { start_at(row_offset(1)); }, {}, Told::every_row},
};

TEST_F(ScanOutTest, FramesSayWhereTheyChangedSinceTheFrontEndsLastFrame) {
    kept.clear();
    fill_pattern();
    start_at(ROWS_START);
    PcHostHooks hooks{};
    hooks.present = keep_rows;
    pc_set_host(&hooks);
    next_kept();
    for (const RowsCase& c : rows_cases) {
        SCOPED_TRACE(c.change);
        next_kept();
        c.make();
        const Kept before = kept.back();
        const Kept& now = next_kept();
        EXPECT_EQ(now.since, before.number);
        ASSERT_EQ(now.rows.size(), size_t(H));
        std::vector<RowChanged> expected = c.rows;
        if (c.told == Told::where_pixels_differ) {
            expected = differences(before.pixels, now.pixels);
            EXPECT_GT(expected.size(), 0u);
            EXPECT_LT(expected.size(), size_t(H)) << "some rows show the colour, not all";
        }
        for (int y = 0; y < H; ++y) {
            const PcRowChange r = now.rows[size_t(y)];
            auto listed = std::find_if(expected.begin(), expected.end(), [y](const RowChanged& e) { return e.y == y; });
            if (c.told == Told::every_row) {
                EXPECT_LE(r.left, r.right) << "row " << y;
            } else if (listed == expected.end()) {
                EXPECT_GT(r.left, r.right) << "row " << y;
            } else {
                EXPECT_EQ(r.left, listed->left) << "row " << y;
                EXPECT_EQ(r.right, listed->right) << "row " << y;
            }
        }
    }
    // Every frame is what a whole scan-out gives, and outside what it says
    // changed, it is its forerunner.
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_TRUE(kept[i].as_scanned) << "frame " << kept[i].number;
        if (i == 0 || kept[i].since == 0) continue;
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const PcRowChange r = kept[i].rows[size_t(y)];
                if (x >= r.left && x <= r.right) continue;
                wrong += kept[i].pixels[size_t(y * W + x)] != kept[i - 1].pixels[size_t(y * W + x)];
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels of frame " << kept[i].number << " said to be as before";
    }
    pc_set_host(nullptr);
}

// What the front end did not see is no base to tell rows against: a frame
// it skipped, a text screen, a picture made whole another way.
TEST_F(ScanOutTest, RowsAreToldOnlyAgainstAFrameTheFrontEndWasGiven) {
    kept.clear();
    PcHostHooks hooks{};
    hooks.present = keep_rows;
    hooks.wants_frame = every_other;
    pc_set_host(&hooks);
    const uint64_t first = next_kept().number;
    EXPECT_EQ(next_kept().since, first) << "the frame between was not handed over";
    set_mode(0x83);
    EXPECT_EQ(next_kept().since, 0u) << "text";
    set_unchained_mode();
    const Kept after_text = next_kept();
    EXPECT_EQ(after_text.since, 0u) << "the first picture after text";
    EXPECT_EQ(next_kept().since, after_text.number);
    EXPECT_TRUE(kept.back().as_scanned);
    pc_set_host(nullptr);
}

}  // namespace
