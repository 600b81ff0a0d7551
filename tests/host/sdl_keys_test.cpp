/*
 * Checks how SDL's key positions become PC keys and which keys the window keeps for itself.
 * host_sdl_key does the first, with a switch that turns a block of letters into the keypad;
 * host_window_key does the second from the key, its modifiers, the pause and what the program
 * asked for. Expected keys are written as names and looked up with host_key_by_name, so the tables
 * need no scan codes. Most tests walk such a table and report the SDL scancode or the key's name
 * on a mismatch.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <SDL_keycode.h>

#include "host/window/sdl_keys.h"

namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. A name that is not found fails the test, yet the caller still gets a
// key to compare.
HostKey named(const char* name) {
    HostKey k{};
    EXPECT_TRUE(host_key_by_name(name, &k)) << name;
    return k;
}

// The switch named letters turns the letter keypad on. A failed ASSERT leaves only this helper and
// not the test that called it, so a loop over a table goes on to its next row.
void expect_key(SDL_Scancode sc, bool letters, const char* name) {
    HostKey got{};
    ASSERT_TRUE(host_sdl_key(sc, letters, &got)) << "scancode " << int(sc);
    HostKey want = named(name);
    EXPECT_EQ(got.code, want.code) << name;
    // The code alone is not enough: on a PC keyboard Home and keypad 7 share 0x47 and are told
    // apart by a prefix.
    EXPECT_EQ(got.grey, want.grey) << name;
}

TEST(SdlKeys, PositionsBecomeScanCodes) {
    struct Case {
        SDL_Scancode sc;
        const char* name;
    };
    // Holds pairs that are easily confused, such as Enter with KPEnter, KP7 with Home and KP3 with
    // PgDn.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, "Esc"},     {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_RETURN, "Enter"},   {SDL_SCANCODE_KP_ENTER, "KPEnter"},
        {SDL_SCANCODE_KP_7, "KP7"},       {SDL_SCANCODE_KP_5, "KP5"},
        {SDL_SCANCODE_KP_3, "KP3"},       {SDL_SCANCODE_KP_0, "KP0"},
        {SDL_SCANCODE_UP, "Up"},          {SDL_SCANCODE_HOME, "Home"},
        {SDL_SCANCODE_PAGEDOWN, "PgDn"},  {SDL_SCANCODE_RCTRL, "RCtrl"},
        {SDL_SCANCODE_LSHIFT, "LShift"},  {SDL_SCANCODE_F12, "F12"},
    };
    for (const Case& c : cases) expect_key(c.sc, false, c.name);
}

// The runs of letters, digits, function keys and keypad digits, by SDL's
// own order against the PC's names.
TEST(SdlKeys, LettersDigitsFunctionAndKeypadKeys) {
    char name[8];
    // SDL numbers the letters in one run from A, so an i of 25 must give Z.
    for (int i = 0; i < 26; ++i) {
        std::snprintf(name, sizeof name, "%c", 'A' + i);
        expect_key(SDL_Scancode(SDL_SCANCODE_A + i), false, name);
    }
    // SDL puts 0 after 9, in the main row and on the keypad alike, so i + 1 names the digits 1 to
    // 9. The main 0 follows on its own below, and KP0 is in the table of the test before.
    for (int i = 0; i < 9; ++i) {
        std::snprintf(name, sizeof name, "%d", i + 1);
        expect_key(SDL_Scancode(SDL_SCANCODE_1 + i), false, name);
        std::snprintf(name, sizeof name, "KP%d", i + 1);
        expect_key(SDL_Scancode(SDL_SCANCODE_KP_1 + i), false, name);
    }
    expect_key(SDL_SCANCODE_0, false, "0");
    // The run ends at F12; SDL numbers F13 elsewhere, and it is refused in a later test.
    for (int i = 0; i < 12; ++i) {
        std::snprintf(name, sizeof name, "F%d", i + 1);
        expect_key(SDL_Scancode(SDL_SCANCODE_F1 + i), false, name);
    }
}

TEST(SdlKeys, LetterKeypadTakesTheBlockOnly) {
    struct Case {
        SDL_Scancode sc;
        const char* off;
        const char* on;
    };
    // Q to E, A to D and Z to C form a square laid out like the keypad's digits, with Q at 7 and C
    // at 3. Rows with the same name twice must ignore the switch; R is there because it lies just
    // outside the square.
    const Case cases[] = {
        {SDL_SCANCODE_Q, "Q", "KP7"}, {SDL_SCANCODE_W, "W", "KP8"}, {SDL_SCANCODE_E, "E", "KP9"},
        {SDL_SCANCODE_A, "A", "KP4"}, {SDL_SCANCODE_S, "S", "KP5"}, {SDL_SCANCODE_D, "D", "KP6"},
        {SDL_SCANCODE_Z, "Z", "KP1"}, {SDL_SCANCODE_X, "X", "KP2"}, {SDL_SCANCODE_C, "C", "KP3"},
        {SDL_SCANCODE_R, "R", "R"},   {SDL_SCANCODE_SPACE, "Space", "Space"},
        {SDL_SCANCODE_ESCAPE, "Esc", "Esc"}, {SDL_SCANCODE_KP_7, "KP7", "KP7"},
        {SDL_SCANCODE_UP, "Up", "Up"},
    };
    for (const Case& c : cases) {
        expect_key(c.sc, false, c.off);
        expect_key(c.sc, true, c.on);
    }
}

TEST(SdlKeys, KeysThePcLacksAreRefused) {
    // Tried with the letter keypad off and on, since neither setting may invent a key for them.
    for (SDL_Scancode sc : {SDL_SCANCODE_F13, SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_AUDIOPLAY,
                            SDL_SCANCODE_LGUI}) {
        HostKey k{};
        EXPECT_FALSE(host_sdl_key(sc, false, &k)) << int(sc);
        EXPECT_FALSE(host_sdl_key(sc, true, &k)) << int(sc);
    }
}

// The keys the window keeps: F11 and Alt+Enter full screen, F9 the
// inspector; '.' steps only while paused; Enter alone, the letters and the
// other function keys go to the machine.
TEST(SdlKeys, TheWindowKeepsItsOwnKeys) {
    struct Case {
        SDL_Scancode sc;
        unsigned mod;
        bool paused;
        HostWindowKey does;
    };
    const Case cases[] = {
        {SDL_SCANCODE_F11, 0, false, HostWindowKey::full_screen},
        {SDL_SCANCODE_RETURN, KMOD_LALT, false, HostWindowKey::full_screen},
        {SDL_SCANCODE_RETURN, KMOD_RALT, false, HostWindowKey::full_screen},
        {SDL_SCANCODE_RETURN, 0, false, HostWindowKey::none},
        {SDL_SCANCODE_F9, 0, false, HostWindowKey::inspector},
        {SDL_SCANCODE_F10, 0, false, HostWindowKey::integer_scale},
        {SDL_SCANCODE_F12, 0, false, HostWindowKey::keypad_letters},
        {SDL_SCANCODE_P, 0, false, HostWindowKey::pause},
        {SDL_SCANCODE_PAUSE, 0, true, HostWindowKey::pause},
        {SDL_SCANCODE_M, 0, false, HostWindowKey::sound},
        {SDL_SCANCODE_M, 0, true, HostWindowKey::sound},
        {SDL_SCANCODE_PERIOD, 0, true, HostWindowKey::step},
        {SDL_SCANCODE_PERIOD, 0, false, HostWindowKey::none},
        {SDL_SCANCODE_F8, 0, false, HostWindowKey::none},
        {SDL_SCANCODE_Q, 0, false, HostWindowKey::none},
        {SDL_SCANCODE_ESCAPE, 0, true, HostWindowKey::none},
    };
    HostProgramOptions all;
    // F10, F12, M and, outside a pause, P belong to the window only if the program asks for them,
    // so all four are asked for here.
    all.letter_keypad = all.pause_key = all.mute_key = all.scale_key = true;
    for (const Case& c : cases) {
        // Cast to int so that a failure prints plain numbers for the enum's values.
        EXPECT_EQ(int(host_window_key(c.sc, c.mod, c.paused, all)), int(c.does)) << int(c.sc) << " mod " << c.mod;
    }
}

// A program that asks for none of the conveniences gets every key a DOS
// program could read; the window keeps the inspector, full screen, and the
// keys that go on from a pause (when no key reaches the program anyway).
TEST(SdlKeys, AProgramThatAsksForNothingGetsTheConveniencesKeys) {
    struct Case {
        SDL_Scancode sc;
        unsigned mod;
        bool paused;
        HostWindowKey does;
    };
    // P is here twice: it goes to the program while it runs, but ends a pause even with pause_key
    // unset. The '.' step needs no asking either.
    const Case cases[] = {
        {SDL_SCANCODE_F11, 0, false, HostWindowKey::full_screen},
        {SDL_SCANCODE_RETURN, KMOD_LALT, false, HostWindowKey::full_screen},
        {SDL_SCANCODE_F9, 0, false, HostWindowKey::inspector},
        {SDL_SCANCODE_F10, 0, false, HostWindowKey::none},
        {SDL_SCANCODE_F12, 0, false, HostWindowKey::none},
        {SDL_SCANCODE_P, 0, false, HostWindowKey::none},
        {SDL_SCANCODE_PAUSE, 0, false, HostWindowKey::none},
        {SDL_SCANCODE_P, 0, true, HostWindowKey::pause},
        {SDL_SCANCODE_M, 0, false, HostWindowKey::none},
        {SDL_SCANCODE_PERIOD, 0, true, HostWindowKey::step},
    };
    // Left as constructed, with none of the four switches turned on.
    const HostProgramOptions none;
    for (const Case& c : cases) {
        EXPECT_EQ(int(host_window_key(c.sc, c.mod, c.paused, none)), int(c.does)) << int(c.sc) << " mod " << c.mod;
    }
    HostKey key{};
    ASSERT_TRUE(host_sdl_key(SDL_SCANCODE_A, false, &key));
    // Compared with the PC's scan code as a number, so this check does not lean on
    // host_key_by_name.
    EXPECT_EQ(key.code, 0x1E) << "A is A without the letter keypad";
}

}  // namespace
