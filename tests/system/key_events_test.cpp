// Key events, latches and typed text, fed byte by byte through the
// stand-in's keyboard controller to the installed handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/key_events.h"
#include "system/keyboard.h"
#include "system/scan_codes.h"
#include "tests/support/machine_fixture.h"

namespace {

// Installs the handler anew for each test. type() feeds it bytes; events() and typed() each empty
// a queue of their own, so reading one leaves the other as it was.
class KeyEventsTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Earlier state is cleared before the handler goes in; the flush after it starts the test
        // with empty queues and latches and a drop count of 0.
        kbd_clear();
        keys_held_count = 0;
        kbd_install();
        kbd_flush();
    }
    void TearDown() override { kbd_remove(); }

    // Sends the bytes at once and lets the machine deliver every one.
    static void type(const std::vector<uint8_t>& bytes) {
        // Every byte is sent without waiting, then time runs on in 1 ms steps until the controller
        // is idle. A test therefore sees the state after the last byte, not the states in between.
        for (uint8_t b : bytes) pc_kbd_send(pc_clock_us(), b);
        while (!pc_kbd_idle()) pc_wait_us(1000);
    }

    static std::vector<KeyEvent> events() {
        std::vector<KeyEvent> all;
        KeyEvent e;
        while (kbd_next_event(&e)) all.push_back(e);
        return all;
    }

    static std::string typed() {
        std::string s;
        for (uint8_t ch = kbd_read_char(); ch != 0; ch = kbd_read_char()) s += char(ch);
        return s;
    }
};

// A tap that begins and ends between two looks at the table is lost to
// key_held; the latch and the queue keep every one of them.
TEST_F(KeyEventsTest, TenInstantTapsAreAllSeenThroughTheLatchAndTheQueue) {
    int latched = 0, seen_held = 0;
    for (int tap = 0; tap < 10; ++tap) {
        // Press and release both arrive before key_held is looked at, which is why it reads 0 all
        // ten times.
        type({KEY_SPACE, uint8_t(KEY_SPACE | 0x80)});
        pc_wait_us(14268);  // a frame
        seen_held += key_held[KEY_SPACE];
        latched += kbd_was_pressed(KEY_SPACE);
        EXPECT_EQ(kbd_was_pressed(KEY_SPACE), 0) << "asking clears the latch";
    }
    EXPECT_EQ(seen_held, 0);
    EXPECT_EQ(latched, 10);
    std::vector<KeyEvent> all = events();
    ASSERT_EQ(all.size(), 20u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].code, KEY_SPACE);
        // Each tap leaves two events, the press at the even index and the release at the odd one.
        EXPECT_EQ(all[i].flags, i % 2 == 0 ? KBD_EVENT_PRESSED : 0) << i;
        EXPECT_EQ(all[i].ch, ' ');
    }
    EXPECT_EQ(typed(), std::string(10, ' '));
}

struct TypingCase {
    // Also becomes the last part of the test's name, so it has to be unique and free of spaces and
    // signs.
    const char* name;
    std::vector<uint8_t> bytes;
    const char* text;
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class TypingTest : public KeyEventsTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, TextArrivesAsCharacters) {
    // Traced for ShiftGivesCapitalsAndSigns: 2Ah holds Shift, 23h types H, 02h types !, AAh lets
    // Shift go and 17h types a small i. A release is the make code plus 80h and types nothing.
    type(GetParam().bytes);
    EXPECT_EQ(typed(), GetParam().text);
}

// Make codes: 23h H, 17h I, 2Ah left Shift, 36h right Shift, 3Ah Caps Lock,
// 45h Num Lock, 1Dh Ctrl, 38h Alt, 0Eh Backspace, 1Ch Enter.
INSTANTIATE_TEST_SUITE_P(
    Typing, TypingTest,
    ::testing::Values(
        TypingCase{"Plain", {0x23, 0xA3, 0x17, 0x97}, "hi"},
        TypingCase{"ShiftGivesCapitalsAndSigns", {0x2A, 0x23, 0xA3, 0x02, 0x82, 0xAA, 0x17, 0x97}, "H!i"},
        TypingCase{"RightShiftToo", {0x36, 0x23, 0xA3, 0xB6, 0x17}, "Hi"},
        TypingCase{"CapsLockOnLettersOnly", {0x3A, 0xBA, 0x23, 0xA3, 0x02, 0x82}, "H1"},
        TypingCase{"ShiftUndoesCapsLock", {0x3A, 0xBA, 0x2A, 0x23, 0xA3, 0xAA}, "h"},
        TypingCase{"CapsLockTwiceIsOff", {0x3A, 0xBA, 0x3A, 0xBA, 0x23}, "h"},
        TypingCase{"HeldCapsLockTogglesOnce", {0x3A, 0x3A, 0x3A, 0xBA, 0x23}, "H"},
        TypingCase{"KeypadWithoutNumLockTypesNothing", {0x47, 0xC7, 0x4A, 0xCA}, "-"},
        TypingCase{"KeypadWithNumLock", {0x45, 0xC5, 0x47, 0xC7, 0x53, 0xD3, 0x4E}, "7.+"},
        TypingCase{"ShiftReversesNumLock", {0x45, 0xC5, 0x2A, 0x47, 0xC7, 0xAA, 0x48}, "8"},
        TypingCase{"GreyKeysAreNotTheKeypad", {0x45, 0xC5, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0x35, 0xE0, 0x1C}, "/\r"},
        TypingCase{"BackspaceAndEnter", {0x23, 0x0E, 0x8E, 0x1C, 0x9C}, "h\b\r"},
        TypingCase{"RepeatsType", {0x23, 0x23, 0x23, 0xA3}, "hhh"},
        TypingCase{"CtrlAndAltAreNotText", {0x1D, 0x23, 0xA3, 0x9D, 0x38, 0x17, 0x97, 0xB8, 0xE0, 0x38, 0x17}, ""},
        TypingCase{"TabAndEscAreNotText", {0x0F, 0x8F, 0x01, 0x81}, ""},
        TypingCase{"FakeShiftAroundGreyKeysShiftsNothing", {0xE0, 0x2A, 0xE0, 0x47, 0xE0, 0xC7, 0xE0, 0xAA, 0x23}, "h"},
        TypingCase{"PauseIsNoKey", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x23}, "h"}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST_F(KeyEventsTest, EventsTellGreyKeysRepeatsAndModifiers) {
    // Nine bytes make six events, because E0h only marks the byte after it: Shift down, grey Up
    // down, its repeat, its release, keypad 8 down, Shift up.
    type({0x2A, 0xE0, 0x48, 0xE0, 0x48, 0xE0, 0xC8, 0x48, 0xAA});
    std::vector<KeyEvent> all = events();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].code, KEY_LEFT_SHIFT);
    EXPECT_EQ(all[0].modifiers, KBD_MOD_SHIFT);
    EXPECT_EQ(all[1].code, KEY_UP);
    EXPECT_EQ(all[1].flags, KBD_EVENT_PRESSED | KBD_EVENT_EXTENDED);
    EXPECT_EQ(all[2].flags, KBD_EVENT_PRESSED | KBD_EVENT_EXTENDED | KBD_EVENT_REPEAT);
    EXPECT_EQ(all[3].flags, KBD_EVENT_EXTENDED);
    EXPECT_EQ(all[4].code, KEY_KP8);
    EXPECT_EQ(all[4].flags, KBD_EVENT_PRESSED) << "keypad 8 is a key of its own, not a repeat of grey Up";
    // An event's modifiers include the effect of its own key: the Shift press already carries the
    // Shift bit, and the release no longer does.
    EXPECT_EQ(all[5].modifiers, 0);
    EXPECT_EQ(kbd_modifiers(), 0);
}

TEST_F(KeyEventsTest, LatchIsSetByFreshPressesOnly) {
    type({0x1E});
    EXPECT_EQ(kbd_was_pressed(KEY_A), 1);
    // The key has not been let go since the first byte, so both of these are repeats. The query
    // above emptied the latch, so only they could set it again.
    type({0x1E, 0x1E});
    EXPECT_EQ(kbd_was_pressed(KEY_A), 0) << "a typematic repeat is no new press";
    type({0x9E});
    EXPECT_EQ(kbd_was_pressed(KEY_A), 0);
    type({0xE0, 0x47, 0xE0, 0xC7});
    EXPECT_EQ(kbd_was_pressed(KEY_KP7), 1) << "grey Home shares keypad 7's latch";
    EXPECT_EQ(kbd_was_pressed(200), 0);
}

// The handler never waits: what finds its queue full is dropped and counted,
// the rest is kept in order, and the table of held keys goes on as ever.
TEST_F(KeyEventsTest, FullQueuesDropNewEventsAndCountThem) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 40; ++i) bytes.push_back(0x23), bytes.push_back(0xA3);  // 80 events, 40 h
    type(bytes);
    EXPECT_EQ(kbd_events_dropped, 80 - KBD_EVENTS_MAX);
    std::vector<KeyEvent> all = events();
    ASSERT_EQ(all.size(), KBD_EVENTS_MAX);
    // Presses and releases still alternate from the front of the queue. Comparing with 1 relies on
    // KBD_EVENT_PRESSED being bit 0.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].flags & KBD_EVENT_PRESSED, i % 2 == 0 ? 1 : 0) << i;
    // The text queue is separate and has room for all 40 characters, though their events did not
    // all fit.
    EXPECT_EQ(typed(), std::string(40, 'h'));
    type({0x17, 0x97});
    EXPECT_EQ(events().size(), 2u) << "room again once taken";
    // No release is sent, so this is one press and 69 repeats. Each would type an i until the text
    // queue is full, and the key still counts as held afterwards.
    for (int i = 0; i < 70; ++i) type({0x17});
    EXPECT_EQ(typed().size(), KBD_TEXT_MAX);
    EXPECT_GT(kbd_events_dropped, 0);
    EXPECT_EQ(key_held[KEY_I], 1);
    kbd_flush();
    EXPECT_EQ(kbd_events_dropped, 0);
    EXPECT_EQ(events().size(), 0u);
    EXPECT_EQ(typed(), "");
    EXPECT_EQ(kbd_was_pressed(KEY_I), 0);
}

TEST_F(KeyEventsTest, LocksStartAsTheBiosHasThem) {
    kbd_remove();
    // The lock state is taken from this BIOS byte when the handler goes in, so it has to be set
    // before kbd_install. 60h is 40h for Caps Lock plus 20h for Num Lock.
    pc_poke8(FarPtr{PC_BDA_SEGMENT, 0x17}, 0x60);  // Caps Lock and Num Lock on
    kbd_install();
    EXPECT_EQ(kbd_modifiers(), KBD_MOD_CAPS_LOCK | KBD_MOD_NUM_LOCK);
    type({0x23, 0xA3, 0x4B, 0xCB});
    EXPECT_EQ(typed(), "H4");
}

TEST_F(KeyEventsTest, NothingIsRecordedWhileTheHandlerIsOut) {
    kbd_remove();
    type({0x23, 0xA3});
    EXPECT_EQ(events().size(), 0u);
    EXPECT_EQ(typed(), "");
    EXPECT_EQ(kbd_was_pressed(KEY_H), 0);
}

TEST(KeyTextEdit, AppendsWhileThereIsRoomAndBackspaceTakesOff) {
    char field[4] = "";
    // A character that finds no room is dropped and answered with 0 like the others; the answer 1
    // is for Enter.
    for (char c : std::string("abcd")) EXPECT_EQ(kbd_text_edit(field, sizeof field, uint8_t(c)), 0);
    EXPECT_STREQ(field, "abc") << "the fourth byte is the terminator's";
    kbd_text_edit(field, sizeof field, KBD_CHAR_BACKSPACE);
    EXPECT_STREQ(field, "ab");
    kbd_text_edit(field, sizeof field, 9);
    EXPECT_STREQ(field, "ab") << "a tab is not text";
    // Two characters are left for five backspaces: the last three find an empty string and must
    // leave it so.
    for (int i = 0; i < 5; ++i) kbd_text_edit(field, sizeof field, KBD_CHAR_BACKSPACE);
    EXPECT_STREQ(field, "");
    EXPECT_EQ(kbd_text_edit(field, sizeof field, KBD_CHAR_ENTER), 1);
}

}  // namespace
