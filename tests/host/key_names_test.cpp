/*
 * Checks how key names turn into keyboard bytes, first on their own and then over the machine's
 * keyboard wire. The plain tests look a name up with host_key_by_name and compare its code, its
 * grey flag or the bytes host_key_bytes makes of them. The last test uses the fixture instead: it
 * sends keys at set machine times and reads back what the interrupt handler has collected by then.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/capture/key_recorder.h"
#include "host/key_names.h"
#include "tests/host/key_wire_fixture.h"

namespace {

std::vector<uint8_t> bytes_of(const char* name, bool down) {
    // Two bytes are enough for the longest case here, a grey key's E0h and its code; the returned
    // count cuts off the unused one.
    HostKey key{};
    EXPECT_TRUE(host_key_by_name(name, &key)) << name;
    uint8_t b[2] = {};
    int n = host_key_bytes(key, down, b);
    return std::vector<uint8_t>(b, b + n);
}

using Bytes = std::vector<uint8_t>;

TEST(KeyNames, MakeAndBreakBytes) {
    struct Case {
        const char* name;
        Bytes make;
        Bytes brk;
    };
    // A break is the make with bit 7 set, so KP7 goes from 47h to C7h; the E0h in front of a grey
    // key is the same both ways.
    const Case cases[] = {
        {"Esc", {0x01}, {0x81}},         {"Space", {0x39}, {0xB9}},
        {"Enter", {0x1C}, {0x9C}},       {"A", {0x1E}, {0x9E}},
        {"Q", {0x10}, {0x90}},           {"Z", {0x2C}, {0xAC}},
        {"M", {0x32}, {0xB2}},           {"1", {0x02}, {0x82}},
        {"9", {0x0A}, {0x8A}},           {"0", {0x0B}, {0x8B}},
        {"F1", {0x3B}, {0xBB}},          {"F10", {0x44}, {0xC4}},
        {"F11", {0x57}, {0xD7}},         {"F12", {0x58}, {0xD8}},
        {"KP7", {0x47}, {0xC7}},         {"KP8", {0x48}, {0xC8}},
        {"KP9", {0x49}, {0xC9}},         {"KP4", {0x4B}, {0xCB}},
        {"KP5", {0x4C}, {0xCC}},         {"KP6", {0x4D}, {0xCD}},
        {"KP1", {0x4F}, {0xCF}},         {"KP2", {0x50}, {0xD0}},
        {"KP3", {0x51}, {0xD1}},         {"KP0", {0x52}, {0xD2}},
        // The grey keys: the keypad's codes behind E0h.
        {"Home", {0xE0, 0x47}, {0xE0, 0xC7}},  {"Up", {0xE0, 0x48}, {0xE0, 0xC8}},
        {"PgUp", {0xE0, 0x49}, {0xE0, 0xC9}},  {"Left", {0xE0, 0x4B}, {0xE0, 0xCB}},
        {"Right", {0xE0, 0x4D}, {0xE0, 0xCD}}, {"End", {0xE0, 0x4F}, {0xE0, 0xCF}},
        {"Down", {0xE0, 0x50}, {0xE0, 0xD0}},  {"PgDn", {0xE0, 0x51}, {0xE0, 0xD1}},
        {"KPEnter", {0xE0, 0x1C}, {0xE0, 0x9C}}, {"RCtrl", {0xE0, 0x1D}, {0xE0, 0x9D}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytes_of(c.name, true), c.make) << c.name;
        EXPECT_EQ(bytes_of(c.name, false), c.brk) << c.name;
    }
}

TEST(KeyNames, NamesIgnoreCase) {
    for (const char* name : {"esc", "ESC", "kp7", "pgdn", "PGUP", "f12", "space", "a"}) {
        HostKey key{};
        EXPECT_TRUE(host_key_by_name(name, &key)) << name;
    }
}

TEST(KeyNames, UnknownNamesAreRefused) {
    // Near misses: a number past the range, a doubled letter and a trailing blank must not match
    // by prefix or after trimming.
    for (const char* name : {"", "F13", "KP10", "Escape!", "AA", "Up "}) {
        HostKey key{};
        EXPECT_FALSE(host_key_by_name(name, &key)) << "'" << name << "'";
    }
}

// Every name the key script promises exists, and no two names send the same
// bytes.
TEST(KeyNames, EveryPromisedNameIsThereOnce) {
    std::vector<std::string> promised = {
        "Esc", "Space", "Enter", "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn",
        "KP0", "KP1", "KP2", "KP3", "KP4", "KP5", "KP6", "KP7", "KP8", "KP9",
        "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (const char* p = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; *p; ++p) promised.push_back({*p});
    std::set<std::pair<int, bool>> seen;
    for (const std::string& name : promised) {
        HostKey key{};
        ASSERT_TRUE(host_key_by_name(name.c_str(), &key)) << name;
        // The grey flag belongs to the identity: KP8 and Up share code 48h and differ in the flag
        // alone.
        EXPECT_TRUE(seen.insert({key.code, key.grey}).second) << name << " shares its code";
        // Bit 7 is what marks a break, so a make code has to leave it clear.
        EXPECT_LT(key.code, 0x80) << name;
    }
}

TEST_F(KeyWireTest, BytesArriveInOrderAtTheirTimes) {
    HostKey up{}, esc{};
    ASSERT_TRUE(host_key_by_name("Up", &up));
    ASSERT_TRUE(host_key_by_name("Esc", &esc));
    host_key_send(up, true, 1000);
    host_key_send(up, false, 5000);
    host_key_send(esc, true, 9000);
    EXPECT_EQ(received_by(4000), (Bytes{0xE0, 0x48}));
    // The second read returns the whole list again from the start, since reading does not empty
    // it.
    EXPECT_EQ(received_by(20000), (Bytes{0xE0, 0x48, 0xE0, 0xC8, 0x01}));
}

}  // namespace
