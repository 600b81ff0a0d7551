// The held-key table kept by our interrupt 9 handler, fed byte by byte
// through the stand-in's keyboard controller.
#include <gmock/gmock.h>

#include <set>
#include <vector>

#include "system/keyboard.h"
#include "system/utilities.h"
#include "tests/support/machine_fixture.h"

namespace {

// The handler's state outlives each machine: every test starts with the
// handler removed, an empty table and a count of 0.
class KeyboardTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Read after the power-on and before any install, so this is the system's own handler,
        // which kbd_remove must later put back.
        bios_handler = pc_get_vector(9);
        kbd_clear();
        // Set by hand because kbd_clear empties the table but leaves the count.
        keys_held_count = 0;
    }
    // Runs after tests that never installed the handler too; a remove with nothing installed
    // leaves the vector as it is.
    void TearDown() override { kbd_remove(); }

    // Sends the bytes one after another and lets the machine deliver them.
    static void type(const std::vector<uint8_t>& bytes) {
        // The clock is virtual, so waiting in steps of 1 ms until the keyboard is idle costs no
        // real time, and every byte has been delivered on return.
        for (uint8_t b : bytes) pc_kbd_send(pc_clock_us(), b);
        while (!pc_kbd_idle()) pc_wait_us(1000);
    }

    static std::set<int> held_codes() {
        std::set<int> codes;
        for (int code = 0; code < 128; ++code)
            if (key_held[code]) codes.insert(code);
        return codes;
    }

    static bool bios_buffer_empty() {
        // The BIOS key buffer is a ring: equal head and tail mean that no key is waiting.
        return pc_peek16({PC_BDA_SEGMENT, PC_BDA_KBD_HEAD}) == pc_peek16({PC_BDA_SEGMENT, PC_BDA_KBD_TAIL});
    }

    PcIsr bios_handler = nullptr;
};

// One run: the bytes sent, then the table entries and the count expected afterwards. The count is
// given separately because the handler keeps it apart from the table.
struct KeyCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::set<int> held;
    uint8_t count;
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeySequenceTest : public KeyboardTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeySequenceTest, TableAndCountFollowMakesAndBreaks) {
    const KeyCase& c = GetParam();
    kbd_install();
    type(c.bytes);
    EXPECT_EQ(held_codes(), c.held);
    EXPECT_EQ(keys_held_count, c.count);
    EXPECT_EQ(kbd_any_key(), c.held.empty() ? 0 : 1);
}

// A release is the press code plus 80h, so 4Ch is released by CCh. The prefixes E0h and E1h get no
// special treatment: they act as releases of 60h and 61h, which changes nothing unless those are
// held. Grey keys therefore share entries with the keypad: in 48 E0 48 E0 C8 the second 48h is a
// repeat, and C8h releases the one entry.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeySequenceTest,
    ::testing::Values(KeyCase{"RepeatCountsOnce", {0x4C, 0x4C, 0x4C, 0x4C}, {0x4C}, 1},
                      KeyCase{"PressAndRelease", {0x4C, 0xCC}, {}, 0},
                      KeyCase{"ReleaseNeverSeenPressed", {0xCC}, {}, 0},
                      KeyCase{"ReleaseNeverSeenWhileAnotherIsHeld", {0x01, 0xB9}, {0x01}, 1},
                      KeyCase{"SeveralAtOnce", {0x01, 0x39, 0x47, 0x51}, {0x01, 0x39, 0x47, 0x51}, 4},
                      KeyCase{"ReleaseOneOfTwo", {0x01, 0x39, 0x81}, {0x39}, 1},
                      KeyCase{"GreyHomeIsKeypadSeven", {0xE0, 0x47}, {0x47}, 1},
                      KeyCase{"GreyHomeReleased", {0xE0, 0x47, 0xE0, 0xC7}, {}, 0},
                      KeyCase{"GreyUpWhileKeypadEightHeld", {0x48, 0xE0, 0x48, 0xE0, 0xC8}, {}, 0},
                      KeyCase{"PrefixAfterCodeSixtyReleasesIt", {0x60, 0xE0}, {}, 0},
                      KeyCase{"PauseSequenceLeavesNothing", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}, 0},
                      KeyCase{"PrefixAloneChangesNothing", {0xE0, 0xE1}, {}, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, HandlerAcknowledgesEveryByteAndKeepsKeysFromTheBios) {
    kbd_install();
    EXPECT_EQ(pc_get_vector(9), &kbd_handler);
    pc_port_log_start(256);
    type({0x1E, 0x9E, 0x1C, 0x9C});
    int eois = 0;
    for (uint32_t i = 0; i < pc_port_log_count(); ++i) {
        const PcPortAccess& a = pc_port_log()[i];
        // Writing 20h to port 20h tells the interrupt controller that the interrupt is over. Two
        // presses and two releases are four interrupts, so four such writes are due.
        eois += a.write && a.port == 0x20 && a.value == 0x20;
    }
    pc_port_log_stop();
    EXPECT_EQ(eois, 4);
    EXPECT_TRUE(pc_interrupts_enabled());
    EXPECT_TRUE(bios_buffer_empty());
    EXPECT_EQ(sys_poll_key(), 0);
}

TEST_F(KeyboardTest, InstallTwiceKeepsTheFirstSavedVectorAndRemoveTwiceRestoresOnce) {
    kbd_install();
    // If this second call saved the current vector, it would save kbd_handler itself, and
    // kbd_remove could no longer bring the system's handler back.
    kbd_install();
    EXPECT_EQ(pc_get_vector(9), &kbd_handler);
    kbd_remove();
    EXPECT_EQ(pc_get_vector(9), bios_handler);
    // A third handler shows whether the second remove writes to the vector: restoring bios_handler
    // again would overwrite it.
    PcIsr other = [] {};
    pc_set_vector(9, other);
    kbd_remove();
    EXPECT_EQ(pc_get_vector(9), other);
    pc_set_vector(9, bios_handler);
}

TEST_F(KeyboardTest, TableLivesAcrossInstallAndRemove) {
    kbd_install();
    type({0x39});
    kbd_remove();
    // Our handler is out, so the release B9h does not reach the table and 39h stays held. The
    // press of 1Eh goes to the system's handler and arrives as the letter a.
    type({0xB9, 0x1E, 0x9E});
    EXPECT_EQ(held_codes(), std::set<int>{0x39}) << "the system's handler owns the keys now";
    EXPECT_EQ(sys_poll_key(), 'a');
    kbd_install();
    EXPECT_EQ(held_codes(), std::set<int>{0x39}) << "install does not clear";
    // The release missed earlier is sent again, and now brings both the table and the count back
    // to nothing.
    type({0xB9});
    EXPECT_EQ(held_codes(), std::set<int>{});
    EXPECT_EQ(keys_held_count, 0);
}

TEST_F(KeyboardTest, ClearEmptiesTheTableButNotTheCount) {
    kbd_install();
    type({0x01, 0x4B});
    ASSERT_EQ(kbd_any_key(), 1);
    kbd_clear();
    // The answer comes from the table, not from the count, which is still 2 here.
    EXPECT_EQ(kbd_any_key(), 0);
    EXPECT_EQ(held_codes(), std::set<int>{});
    EXPECT_EQ(keys_held_count, 2);
    type({0x81});
    EXPECT_EQ(keys_held_count, 2) << "a release after the clear finds its entry 0";
}

TEST_F(KeyboardTest, AnyKeyLooksAtEveryEntry) {
    EXPECT_EQ(kbd_any_key(), 0);
    // Written directly to try both ends of the table, 127 and then 0, where a search with a wrong
    // bound would miss an entry.
    key_held[127] = 1;
    EXPECT_EQ(kbd_any_key(), 1);
    key_held[127] = 0;
    key_held[0] = 1;
    EXPECT_EQ(kbd_any_key(), 1);
    kbd_clear();
}

}  // namespace
