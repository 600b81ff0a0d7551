// The names of key_held's entries: each key, sent down the keyboard wire as
// the key scripts name it, holds exactly the entry of its name.
#include <gtest/gtest.h>

#include <vector>

#include "host/key_names.h"
#include "system/keyboard.h"
#include "system/scan_codes.h"
#include "tests/support/machine_fixture.h"

namespace {

// Ties a key's name in the scripts to the index in key_held that it must set while it is down.
struct Named {
    const char* script_name;
    uint8_t entry;
};

// A name here must be one that host_key_by_name knows, and an entry must be below 128, because
// held() looks no further. A key added to one side only, the name table or the KEY_ constants, is
// not noticed until it has a row here.
const Named keys[] = {
    {"Esc", KEY_ESC},           {"1", KEY_1},
    {"2", KEY_2},               {"3", KEY_3},
    {"4", KEY_4},               {"5", KEY_5},
    {"6", KEY_6},               {"7", KEY_7},
    {"8", KEY_8},               {"9", KEY_9},
    {"0", KEY_0},               {"Minus", KEY_MINUS},
    {"Equals", KEY_EQUALS},     {"Backspace", KEY_BACKSPACE},
    {"Tab", KEY_TAB},           {"Q", KEY_Q},
    {"W", KEY_W},               {"E", KEY_E},
    {"R", KEY_R},               {"T", KEY_T},
    {"Y", KEY_Y},               {"U", KEY_U},
    {"I", KEY_I},               {"O", KEY_O},
    {"P", KEY_P},               {"LBracket", KEY_LEFT_BRACKET},
    {"RBracket", KEY_RIGHT_BRACKET}, {"Enter", KEY_ENTER},
    {"LCtrl", KEY_LEFT_CTRL},   {"A", KEY_A},
    {"S", KEY_S},               {"D", KEY_D},
    {"F", KEY_F},               {"G", KEY_G},
    {"H", KEY_H},               {"J", KEY_J},
    {"K", KEY_K},               {"L", KEY_L},
    {"Semicolon", KEY_SEMICOLON}, {"Quote", KEY_QUOTE},
    {"Backquote", KEY_BACKQUOTE}, {"LShift", KEY_LEFT_SHIFT},
    {"Backslash", KEY_BACKSLASH}, {"Z", KEY_Z},
    {"X", KEY_X},               {"C", KEY_C},
    {"V", KEY_V},               {"B", KEY_B},
    {"N", KEY_N},               {"M", KEY_M},
    {"Comma", KEY_COMMA},       {"Period", KEY_PERIOD},
    {"Slash", KEY_SLASH},       {"RShift", KEY_RIGHT_SHIFT},
    {"KPStar", KEY_KP_STAR},    {"LAlt", KEY_LEFT_ALT},
    {"Space", KEY_SPACE},       {"CapsLock", KEY_CAPS_LOCK},
    {"F1", KEY_F1},             {"F2", KEY_F2},
    {"F3", KEY_F3},             {"F4", KEY_F4},
    {"F5", KEY_F5},             {"F6", KEY_F6},
    {"F7", KEY_F7},             {"F8", KEY_F8},
    {"F9", KEY_F9},             {"F10", KEY_F10},
    {"NumLock", KEY_NUM_LOCK},  {"ScrollLock", KEY_SCROLL_LOCK},
    {"KP7", KEY_KP7},           {"KP8", KEY_KP8},
    {"KP9", KEY_KP9},           {"KPMinus", KEY_KP_MINUS},
    {"KP4", KEY_KP4},           {"KP5", KEY_KP5},
    {"KP6", KEY_KP6},           {"KPPlus", KEY_KP_PLUS},
    {"KP1", KEY_KP1},           {"KP2", KEY_KP2},
    {"KP3", KEY_KP3},           {"KP0", KEY_KP0},
    {"KPPeriod", KEY_KP_PERIOD}, {"F11", KEY_F11},
    {"F12", KEY_F12},           {"KPEnter", KEY_KP_ENTER},
    {"RCtrl", KEY_RIGHT_CTRL},  {"KPSlash", KEY_KP_SLASH},
    {"RAlt", KEY_RIGHT_ALT},    {"Home", KEY_HOME},
    {"Up", KEY_UP},             {"PgUp", KEY_PAGE_UP},
    {"Left", KEY_LEFT},         {"Right", KEY_RIGHT},
    {"End", KEY_END},           {"Down", KEY_DOWN},
    {"PgDn", KEY_PAGE_DOWN},    {"Insert", KEY_INSERT},
    {"Delete", KEY_DELETE},
};

class ScanCodeTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The key state and its count are globals that outlast a test, so both are reset before
        // the handler goes in and starts to change them.
        kbd_clear();
        keys_held_count = 0;
        kbd_install();
    }
    void TearDown() override { kbd_remove(); }

    // Puts one press or release on the keyboard wire and returns once it has been delivered.
    // Waiting moves the machine's clock on, which lets the queued bytes arrive; without the loop a
    // caller would look at key_held too early.
    static void send(HostKey key, bool down) {
        // Two bytes are room enough for an extended key, which sends the prefix 0xE0 and then its
        // code. Other keys use one, and n tells how many to send.
        uint8_t bytes[2];
        int n = host_key_bytes(key, down, bytes);
        for (int i = 0; i < n; ++i) pc_kbd_send(pc_clock_us(), bytes[i]);
        while (!pc_kbd_idle()) pc_wait_us(1000);
    }
    // Gathers the whole table in rising order rather than testing one entry, so a key that also
    // sets a wrong neighbour fails the comparison.
    static std::vector<int> held() {
        std::vector<int> codes;
        for (int code = 0; code < 128; ++code)
            if (key_held[code]) codes.push_back(code);
        return codes;
    }
};

TEST_F(ScanCodeTest, EveryKeyHoldsTheEntryOfItsName) {
    for (const Named& k : keys) {
        SCOPED_TRACE(k.script_name);
        HostKey key;
        // An unknown name would leave key unset, so this check ends the test instead of going on
        // to send it.
        ASSERT_TRUE(host_key_by_name(k.script_name, &key));
        send(key, true);
        // The braces make a vector of one element with the value k.entry; round brackets would
        // make k.entry zeros.
        EXPECT_EQ(held(), std::vector<int>{k.entry});
        // The release has to come before the next key, or that key's comparison would find two
        // entries held.
        send(key, false);
        EXPECT_TRUE(held().empty());
    }
}

}  // namespace
