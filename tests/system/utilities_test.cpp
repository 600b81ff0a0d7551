// The BIOS key buffer, the pause, the refresh switch, words, numbers, paths
// and files.
#include <gmock/gmock.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "system/utilities.h"
#include "tests/support/machine_fixture.h"

namespace {

// The system's own keyboard handler is in place: keys land in the BIOS buffer.
class BiosKeyTest : public MachineTest {
protected:
    // Sends raw scan code bytes, presses and releases alike: a release is the press code with its
    // top bit set, so 0x1E, 0x9E is one stroke of A. It returns when the wire is idle, with the
    // keys already in the BIOS buffer.
    static void type(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) pc_kbd_send(pc_clock_us(), b);
        while (!pc_kbd_idle()) pc_wait_us(1000);
    }
    // The BIOS buffer is a ring, empty when the head and tail offsets in its data area are equal.
    static bool buffer_empty() {
        return pc_peek16({PC_BDA_SEGMENT, PC_BDA_KBD_HEAD}) == pc_peek16({PC_BDA_SEGMENT, PC_BDA_KBD_TAIL});
    }
};

// In key, a character stands alone in the low byte, as 13 for Enter. A key without a character has
// its scan code in the high byte and zero below, so F1, code 0x3B, gives 0x3B00.
struct PollCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint16_t key;
};

// GoogleTest finds this by the argument's type, so it must stay in PollCase's namespace; otherwise
// failures would print the struct's raw bytes.
void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

class PollKeyTest : public BiosKeyTest, public ::testing::WithParamInterface<PollCase> {};

// One poll must drain the buffer however many keys wait in it, and hand back just the newest. The
// second poll shows that zero means no key.
TEST_P(PollKeyTest, ReturnsTheLastKeyAndEmptiesTheBuffer) {
    const PollCase& c = GetParam();
    type(c.bytes);
    EXPECT_EQ(sys_poll_key(), c.key);
    EXPECT_TRUE(buffer_empty());
    EXPECT_EQ(sys_poll_key(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PollKeyTest,
    ::testing::Values(PollCase{"Nothing", {}, 0}, PollCase{"Enter", {0x1C, 0x9C}, 13},
                      PollCase{"F1", {0x3B, 0xBB}, 0x3B00},
                      PollCase{"TwoKeysGiveTheSecond", {0x1E, 0x9E, 0x30, 0xB0}, 'b'},
                      PollCase{"CharacterAfterFunctionKey", {0x3B, 0xBB, 0x1E, 0x9E}, 'a'},
                      PollCase{"FunctionKeyAfterCharacter", {0x1E, 0x9E, 0x44, 0xC4}, 0x4400},
                      PollCase{"GreyUp", {0xE0, 0x48, 0xE0, 0xC8}, 0x4800}),
    [](const ::testing::TestParamInfo<PollCase>& info) { return std::string(info.param.name); });

TEST_F(BiosKeyTest, ReadKeyWaitsForAKey) {
    // The space key is due 50 ms ahead, so the buffer is still empty when sys_read_key is called
    // and it can only return after machine time has passed.
    pc_kbd_send(pc_clock_us() + 50000, 0x39);
    uint64_t before = pc_clock_us();
    EXPECT_EQ(sys_read_key(), ' ');
    EXPECT_GE(pc_clock_us(), before + 50000);
    EXPECT_TRUE(buffer_empty());
}

TEST_F(BiosKeyTest, FlushForgetsTypedKeys) {
    type({0x1E, 0x9E, 0x30, 0xB0});
    ASSERT_FALSE(buffer_empty());
    // Comparing the head before and after pins down how the flush empties the ring: the tail is
    // brought back to the head, and the head stays.
    uint16_t head = pc_peek16({PC_BDA_SEGMENT, PC_BDA_KBD_HEAD});
    sys_flush_keys();
    EXPECT_TRUE(buffer_empty());
    EXPECT_EQ(pc_peek16({PC_BDA_SEGMENT, PC_BDA_KBD_HEAD}), head);
    EXPECT_EQ(sys_poll_key(), 0);
    type({0x1F, 0x9F});
    EXPECT_EQ(sys_poll_key(), 's') << "the buffer still works after a flush";
}

using SystemTest = MachineTest;

TEST_F(SystemTest, WaitPausesForTheMilliseconds) {
    // The ends of the range matter most: 0 must return within the 100 microseconds of slack, and
    // 65535 ms is 65,535,000 microseconds, a product that would wrap in 16 bits.
    for (uint16_t ms : {0, 1, 250, 65535}) {
        uint64_t before = pc_clock_us();
        sys_wait_ms(ms);
        uint64_t waited = pc_clock_us() - before;
        EXPECT_GE(waited, uint64_t(ms) * 1000) << ms;
        EXPECT_LT(waited, uint64_t(ms) * 1000 + 100) << ms;
    }
}

TEST_F(SystemTest, RefreshSwitchTakesTheComplementOfTheValue) {
    struct Case {
        uint8_t value;
        bool off;
    };
    // The complement of 0xFE is 0x01, which turns refresh off; that of 0xFF is 0, which turns it
    // on. The third case shows that it can be switched off again afterwards.
    for (Case c : {Case{0xFE, true}, Case{0xFF, false}, Case{0xFE, true}}) {
        sys_screen_refresh(c.value);
        PcVgaState state;
        pc_vga_state(&state);
        EXPECT_EQ(state.refresh_off, c.off) << int(c.value);
    }
}

TEST_F(SystemTest, WordsPackAndSplitByteWise) {
    uint16_t word = 0;
    // The word comes back twice, as the result and through the pointer, with the first argument as
    // the high byte.
    EXPECT_EQ(sys_pack_word(0x12, 0xAB, &word), 0x12AB);
    EXPECT_EQ(word, 0x12AB);
    uint8_t high = 0, low = 0;
    sys_unpack_word(0xFE01, &high, &low);
    EXPECT_EQ(high, 0xFE);
    EXPECT_EQ(low, 0x01);
}

TEST(NumberText, DecimalWithSignAndNoLeadingZeros) {
    struct Case {
        int16_t value;
        const char* text;
    };
    // -32768 has no positive counterpart in 16 bits, so negating it in an int16_t would not work.
    // Zero must still give one digit, and 1000 must keep its inner zeros.
    for (Case c : {Case{-32768, "-32768"}, Case{32767, "32767"}, Case{0, "0"}, Case{-1, "-1"}, Case{7, "7"},
                   Case{1000, "1000"}})
        EXPECT_STREQ(sys_number_text(c.value), c.text);
    // A caller that needs two numbers at once has to copy the first text before asking for the
    // second.
    const char* first = sys_number_text(5);
    EXPECT_EQ(sys_number_text(6), first) << "one buffer, overwritten by the next call";
}

TEST(StripFileName, KeepsTheDirectoryWithItsBackslash) {
    struct Case {
        const char* path;
        const char* stripped;
    };
    // The cut falls after the last backslash or, failing that, the drive's colon. A dot in a
    // directory name, as in SUB.X, plays no part, and a path with neither separator becomes empty.
    const Case cases[] = {{"C:\\GAMES\\BUM\\BUMTOR.SPR", "C:\\GAMES\\BUM\\"},
                          {"C:\\GAMES\\", "C:\\GAMES\\"},
                          {"\\FILE", "\\"},
                          {"DIR\\SUB.X\\NAME", "DIR\\SUB.X\\"},
                          {"BUMTOR.SPR", ""},
                          {"A:BUMTOR.SPR", "A:"},
                          {"A:", "A:"},
                          {"", ""}};
    for (const Case& c : cases) {
        char path[64];
        // Filling the array first gives its last byte a known value, which the short paths copied
        // in cannot reach.
        std::memset(path, 'Z', sizeof path);
        std::strcpy(path, c.path);
        sys_strip_file_name(path);
        EXPECT_STREQ(path, c.stripped) << c.path;
        EXPECT_EQ(path[sizeof path - 1], 'Z') << "nothing written past the terminator";
    }
}

// The count takes in the entries for . and .. and the descriptor opendir itself uses. These are
// the same at each call, so only the difference between two counts has a meaning.
int open_descriptors() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    while (readdir(dir)) ++count;
    closedir(dir);
    return count;
}

TEST_F(SystemTest, FilesExistUntilDeleted) {
    const char* name = "exists.tmp";
    // Clears away what an interrupted run may have left, since the next check needs the file to be
    // absent.
    std::remove(name);
    EXPECT_EQ(sys_file_exists(name), 0);
    std::FILE* file = std::fopen(name, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("x", file);
    std::fclose(file);

    // Counted after fclose, so that the test's own handle is not part of the figure.
    int descriptors = open_descriptors();
    EXPECT_EQ(sys_file_exists(name), 1);
    EXPECT_EQ(open_descriptors(), descriptors) << "the test leaves no file open";
    EXPECT_NE(sys_delete_file(name), -1);
    EXPECT_EQ(sys_file_exists(name), 0);
    // Deleting a file that is already gone is reported as a failure, not passed over.
    EXPECT_EQ(sys_delete_file(name), -1);
}

TEST_F(SystemTest, DirectoryCannotBeDeletedAsAFile) {
    const char* name = "subdir.tmp";
    mkdir(name, 0755);
    EXPECT_EQ(sys_delete_file(name), -1);
    rmdir(name);
}

}  // namespace
