// The BIOS and DOS stand-ins: the keyboard buffer that the BIOS keyboard
// handler fills and int 16h reads, the int 15h wait, the int 10h mode set,
// calendar time, the pseudo-random generator and file deletion.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

// Drives the machine's keyboard, BIOS, DOS and console services through their public calls and
// checks the results in registers, BIOS data area words, VGA state and the machine clock. Scan
// codes go in by pc_kbd_send, a short wait lets them be handled, and the resulting words stay in
// the ring until int 16h takes them: peek_key looks, read_key takes. Ring contents carry over from
// step to step within a test, so the order of taps and reads matters.
class BiosTest : public PlatformTest {
protected:
    static uint16_t bda16(uint16_t offset) { return pc_peek16(FarPtr{PC_BDA_SEGMENT, offset}); }
    // Time 0 is already due, so the bytes arrive in list order as soon as the wait moves machine
    // time on. Without the wait a test could look at the ring before the handler had run.
    static void type(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) pc_kbd_send(0, b);
        pc_wait_us(10);
    }
    // A release code is the make code with bit 7 set: 0x1C is followed by 0x9C.
    static void tap(uint8_t make) { type({make, uint8_t(make | 0x80)}); }
    static PcRegs peek_key() { return bios(0x16, 0x0100); }
    // int 16h AH = 00h waits for ever when no key comes: look first.
    static uint16_t read_key() {
        if (peek_key().zero) {
            ADD_FAILURE() << "no key waiting";
            return 0;
        }
        return bios(0x16, 0x0000).ax;
    }
};

struct KeyCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint16_t key;  // scan code in the high byte, character in the low byte
};

class BiosKeyTest : public BiosTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BiosKeyTest, HandlerStoresScanCodeAndCharacter) {
    for (uint8_t b : GetParam().bytes) pc_kbd_send(0, b);
    pc_wait_us(10);
    PcRegs r = peek_key();
    ASSERT_FALSE(r.zero);
    EXPECT_EQ(r.ax, GetParam().key);
    // Peek and read must return the same word; only the read removes it, which the next line
    // relies on.
    EXPECT_EQ(read_key(), GetParam().key);
    EXPECT_TRUE(peek_key().zero) << "one key per press; releases and shifts store nothing";
}

// Shift and Ctrl change only the low byte: scan code 1E gives 61h alone and 41h while 2A is held.
// Keys without a character store 0 there, and the E0 prefix of GreyUp leaves the same word as
// Keypad8.
INSTANTIATE_TEST_SUITE_P(
    UsLayout, BiosKeyTest,
    ::testing::Values(KeyCase{"Enter", {0x1C, 0x9C}, 0x1C0D}, KeyCase{"F1", {0x3B, 0xBB}, 0x3B00},
                      KeyCase{"Esc", {0x01, 0x81}, 0x011B}, KeyCase{"Space", {0x39, 0xB9}, 0x3920},
                      KeyCase{"A", {0x1E, 0x9E}, 0x1E61}, KeyCase{"ShiftA", {0x2A, 0x1E, 0x9E, 0xAA}, 0x1E41},
                      KeyCase{"ShiftReleasedBeforeA", {0x2A, 0xAA, 0x1E, 0x9E}, 0x1E61},
                      KeyCase{"CtrlC", {0x1D, 0x2E, 0xAE, 0x9D}, 0x2E03}, KeyCase{"Digit7", {0x08, 0x88}, 0x0837},
                      KeyCase{"Keypad8", {0x48, 0xC8}, 0x4800}, KeyCase{"GreyUp", {0xE0, 0x48, 0xE0, 0xC8}, 0x4800},
                      KeyCase{"F12", {0x58, 0xD8}, 0x5800}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BiosTest, HeadAndTailWordsTrackTheRing) {
    EXPECT_EQ(bda16(PC_BDA_KBD_HEAD), PC_BDA_KBD_START);
    EXPECT_EQ(bda16(PC_BDA_KBD_TAIL), PC_BDA_KBD_START);
    tap(0x1C);
    tap(0x3B);
    EXPECT_EQ(bda16(PC_BDA_KBD_HEAD), PC_BDA_KBD_START);
    // Each key takes one 16-bit word, so two keys move the tail by 4 bytes while the head stays.
    EXPECT_EQ(bda16(PC_BDA_KBD_TAIL), PC_BDA_KBD_START + 4);
    EXPECT_EQ(bda16(PC_BDA_KBD_START), 0x1C0D);
    EXPECT_EQ(bda16(PC_BDA_KBD_START + 2), 0x3B00);
    EXPECT_EQ(peek_key().ax, 0x1C0D);
    EXPECT_EQ(bda16(PC_BDA_KBD_HEAD), PC_BDA_KBD_START) << "peeking takes nothing";
    EXPECT_EQ(read_key(), 0x1C0D);
    EXPECT_EQ(bda16(PC_BDA_KBD_HEAD), PC_BDA_KBD_START + 2);
}

TEST_F(BiosTest, FullRingDropsFurtherKeys) {
    // Twenty keys for fifteen places: 0x10 to 0x22 are kept, and the last five, from 0x23 on, are
    // dropped without overwriting older ones.
    const uint8_t letters[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                               0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C};
    for (uint8_t code : letters) tap(code);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(read_key() >> 8, letters[i]) << "key " << i;
    EXPECT_TRUE(peek_key().zero) << "a ring of 16 words holds 15 keys";
    tap(0x2D);
    EXPECT_EQ(read_key(), 0x2D78) << "room again once read";
}

TEST_F(BiosTest, RingWrapsAroundItsEnd) {
    // Forty keys, one at a time, go round the 16-word ring two and a half times. The head must
    // return to the start and never rest on PC_BDA_KBD_END, which lies just past the last word.
    for (int i = 0; i < 40; ++i) {
        tap(0x02);
        ASSERT_EQ(read_key(), 0x0231) << "round " << i;
        uint16_t head = bda16(PC_BDA_KBD_HEAD);
        EXPECT_GE(head, PC_BDA_KBD_START);
        EXPECT_LT(head, PC_BDA_KBD_END);
    }
}

TEST_F(BiosTest, CopyingHeadToTailEmptiesTheBuffer) {
    tap(0x10);
    tap(0x11);
    // Equal head and tail mean empty, so this discards both keys without int 16h. The next tap
    // must then be stored at the poked tail, which holds only if the handler works from these
    // words in memory.
    pc_poke16(FarPtr{PC_BDA_SEGMENT, PC_BDA_KBD_TAIL}, bda16(PC_BDA_KBD_HEAD));
    EXPECT_TRUE(peek_key().zero);
    tap(0x12);
    EXPECT_EQ(read_key(), 0x1265);
}

TEST_F(BiosTest, ReadWaitsForAKey) {
    pc_kbd_send(50'000, 0x1C);
    // Calls int 16h directly because read_key refuses an empty ring. The wait itself has to carry
    // the clock to the key's arrival at 50,000 us.
    EXPECT_EQ(bios(0x16, 0x0000).ax, 0x1C0D);
    EXPECT_GE(pc_clock_us(), 50'000u);
    EXPECT_LT(pc_clock_us(), 52'000u);
}

struct WaitCase {
    // CX is the high word and DX the low one: 0x0001 and 0x86A0 make 65,536 + 34,464 = 100,000 us.
    uint16_t cx, dx;
    uint64_t us;
};

class WaitTest : public BiosTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, Int15hWaitsCxDxMicroseconds) {
    // Starts from a clock that is not zero, so the test measures a length of time and not an
    // absolute one.
    pc_wait_us(123);
    uint64_t before = pc_clock_us();
    PcRegs r = bios(0x15, 0x8600, 0, GetParam().cx, GetParam().dx);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(pc_clock_us() - before, GetParam().us);
}

INSTANTIATE_TEST_SUITE_P(Lengths, WaitTest,
                         ::testing::Values(WaitCase{0, 0, 0}, WaitCase{0, 1, 1}, WaitCase{0, 1000, 1000},
                                           WaitCase{0x0001, 0x86A0, 100'000}, WaitCase{0x03E8, 0x0000, 65'536'000}));

TEST_F(BiosTest, OtherSystemServicesReportCarry) {
    EXPECT_TRUE(bios(0x15, 0x8700).carry);
}

TEST_F(BiosTest, Mode13hSetsTheChainedGraphicsModeAndClearsMemory) {
    pc_vga_set_plane_byte(2, 100, 0x77);
    set_mode(0x13);
    PcVgaState s = vga();
    EXPECT_FALSE(s.text_mode);
    EXPECT_EQ(s.seq[0x04] & 0x08, 0x08) << "chain-4";
    EXPECT_EQ(s.seq[0x02], 0x0F);
    EXPECT_EQ(s.crtc[0x13], 40);
    EXPECT_EQ(s.crtc[0x14] & 0x40, 0x40) << "double-word addressing";
    EXPECT_EQ(s.gc[0x05] & 0x03, 0) << "write mode 0";
    EXPECT_EQ(s.gc[0x08], 0xFF);
    EXPECT_EQ(s.attr[0x13], 0);
    EXPECT_EQ(pc_vga_plane_byte(2, 100), 0);

    // Planted again because the plain mode set has just cleared it; 0x93 is mode 13h with bit 7
    // set.
    pc_vga_set_plane_byte(2, 100, 0x77);
    set_mode(0x93);
    EXPECT_EQ(pc_vga_plane_byte(2, 100), 0x77) << "bit 7 keeps video memory";
    set_mode(0x03);
    EXPECT_TRUE(vga().text_mode);
}

TEST_F(BiosTest, CalendarTimeCountsWholeMachineSecondsFromTheEpoch) {
    PcConfig config;
    config.epoch = 1'000'000;
    power_on(config);
    EXPECT_EQ(pc_time(), 1'000'000);
    // One microsecond short of three seconds still counts as two: the fraction is cut off, not
    // rounded.
    pc_wait_us(2'999'999);
    EXPECT_EQ(pc_time(), 1'000'002);
    pc_wait_us(1);
    EXPECT_EQ(pc_time(), 1'000'003);
}

TEST_F(BiosTest, RandomNumbersRepeatForASeedAndStayIn15Bits) {
    pc_srand(1);
    EXPECT_EQ(pc_rand(), 16838) << "the C library's example generator";
    pc_srand(12345);
    std::vector<int> first;
    // An even generator puts about 5,000 of the 10,000 values in each half of the range, so the
    // limit of 4,500 leaves wide room for chance.
    int low = 0, high = 0;
    for (int i = 0; i < 10000; ++i) {
        int v = pc_rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        (v < 16384 ? low : high) += 1;
        if (i < 20) first.push_back(v);
    }
    EXPECT_GT(low, 4500);
    EXPECT_GT(high, 4500);
    pc_srand(12345);
    for (int v : first) EXPECT_EQ(pc_rand(), v);
}

TEST_F(BiosTest, DeleteFileReportsCarryWhenNothingWasDeleted) {
    // A writable array, since mkstemp replaces the X characters with the name it actually created.
    char name[] = "pc_delete_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    // The result is the carry flag, so false means deleted; the second call finds no file and
    // returns true.
    EXPECT_FALSE(pc_dos_delete_file(name));
    EXPECT_EQ(std::fopen(name, "rb"), nullptr);
    EXPECT_TRUE(pc_dos_delete_file(name));
}

// The hooks are plain function pointers and carry no state, so their output collects in this
// global, which the test empties first.
std::string console;
void console_write(const char* text) { console += text; }
void console_clear() { console += "<clear>"; }

TEST_F(BiosTest, ConsoleGoesToTheFrontEnd) {
    console.clear();
    PcHostHooks hooks{};
    hooks.console_write = console_write;
    hooks.console_clear = console_clear;
    pc_set_host(&hooks);
    pc_console_clear();
    pc_console_write("Score 12\n");
    pc_set_host(nullptr);
    EXPECT_EQ(console, "<clear>Score 12\n");
}

}  // namespace
