// The web page's key codes as PC keys (compiled natively: the table is
// plain code).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/held_keys.h"
#include "host/web/web_keys.h"

namespace {

void expect_key(const char* code, bool letters, const char* name) {
    int position = host_web_key_position(code);
    ASSERT_GE(position, 0) << code;
    HostKey got{}, want{};
    ASSERT_TRUE(host_web_key(position, letters, &got)) << code;
    ASSERT_TRUE(host_key_by_name(name, &want)) << name;
    EXPECT_EQ(got.code, want.code) << code << " as " << name;
    EXPECT_EQ(got.grey, want.grey) << code << " as " << name;
}

TEST(WebKeys, CodesBecomeScanCodes) {
    struct Case {
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {"Escape", "Esc"},        {"Space", "Space"},          {"Enter", "Enter"},
        {"NumpadEnter", "KPEnter"}, {"NumpadDivide", "KPSlash"}, {"ArrowUp", "Up"},
        {"Home", "Home"},         {"PageDown", "PgDn"},        {"ControlRight", "RCtrl"},
        {"AltRight", "RAlt"},     {"ShiftLeft", "LShift"},     {"Equal", "Equals"},
        {"Backquote", "Backquote"}, {"F11", "F11"},
    };
    for (const Case& c : cases) {
        expect_key(c.code, false, c.name);
        expect_key(c.code, true, c.name);
    }
    char code[16], name[8];
    for (int i = 0; i < 10; ++i) {
        std::snprintf(code, sizeof code, "Digit%d", i);
        std::snprintf(name, sizeof name, "%d", i);
        expect_key(code, false, name);
        std::snprintf(code, sizeof code, "Numpad%d", i);
        std::snprintf(name, sizeof name, "KP%d", i);
        expect_key(code, false, name);
        expect_key(code, true, name);
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (c == 'F') continue;
        std::snprintf(code, sizeof code, "Key%c", c);
        std::snprintf(name, sizeof name, "%c", c);
        expect_key(code, false, name);
    }
}

// The 3 x 3 letter block strikes the holes as the keypad does while it is
// switched on; the other letters stay letters.
TEST(WebKeys, LetterKeypad) {
    const char* block[9][2] = {
        {"KeyQ", "KP7"}, {"KeyW", "KP8"}, {"KeyE", "KP9"}, {"KeyA", "KP4"}, {"KeyS", "KP5"},
        {"KeyD", "KP6"}, {"KeyZ", "KP1"}, {"KeyX", "KP2"}, {"KeyC", "KP3"},
    };
    for (auto& k : block) {
        expect_key(k[0], true, k[1]);
        expect_key(k[0], false, k[0] + 3);
    }
    expect_key("KeyR", true, "R");
    expect_key("KeyV", true, "V");
}

// Codes the PC has no key for are not keys; F and F12 are keys like any
// other (a program may read them), and A is A without the letter keypad.
TEST(WebKeys, UnknownCodesAreNoPositions) {
    for (const char* name : {"KeyF", "F12"}) EXPECT_GE(host_web_key_position(name), 0) << name;
    HostKey a{};
    ASSERT_TRUE(host_web_key(host_web_key_position("KeyA"), false, &a));
    EXPECT_EQ(a.code, 0x1E);
    for (const char* code : {"Lang1", "MetaLeft", "ContextMenu", "", "keyq"}) {
        EXPECT_EQ(host_web_key_position(code), -1) << code;
    }
    HostKey k{};
    EXPECT_FALSE(host_web_key(-1, false, &k));
    EXPECT_FALSE(host_web_key(100000, true, &k));
}

// Held keys are kept by position: every position is a key and fits the
// held-key table.
TEST(WebKeys, PositionsFitTheHeldKeys) {
    int n = 0;
    for (int p = 0; p < HOST_KEY_POSITIONS; ++p) {
        HostKey k{};
        if (!host_web_key(p, false, &k)) break;
        ++n;
    }
    EXPECT_GT(n, 90);
    EXPECT_LT(n, HOST_KEY_POSITIONS);
    EXPECT_EQ(host_web_key_position("Escape"), 0);
    EXPECT_NE(host_web_key_position("KeyQ"), host_web_key_position("Numpad7"));
}

}  // namespace
