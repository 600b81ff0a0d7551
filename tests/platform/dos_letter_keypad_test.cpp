// Real DOS reads the letter keypad from the keyboard's data port: every
// byte of the nine letters comes out as its keypad key's, make and break
// alike, and every other byte as it was.
#include <gtest/gtest.h>

#include "platform/dos/letter_keypad.h"

namespace {

TEST(DosLetterKeypad, TheNineLettersReadAsTheKeypadAndNothingElseChanges) {
    struct Case {
        uint8_t letter, keypad;
    };
    const Case cases[] = {
        {0x10, 0x47}, {0x11, 0x48}, {0x12, 0x49},  // Q W E: 7 8 9
        {0x1E, 0x4B}, {0x1F, 0x4C}, {0x20, 0x4D},  // A S D: 4 5 6
        {0x2C, 0x4F}, {0x2D, 0x50}, {0x2E, 0x51},  // Z X C: 1 2 3
    };
    bool mapped[128] = {};
    for (const Case& c : cases) {
        EXPECT_EQ(pc_dos_letter_keypad(c.letter), c.keypad) << int(c.letter);
        EXPECT_EQ(pc_dos_letter_keypad(uint8_t(c.letter | 0x80)), c.keypad | 0x80) << int(c.letter);
        mapped[c.letter] = true;
    }
    for (int byte = 0; byte < 256; ++byte) {
        if (mapped[byte & 0x7F]) continue;
        EXPECT_EQ(pc_dos_letter_keypad(uint8_t(byte)), byte) << byte;
    }
}

}  // namespace
