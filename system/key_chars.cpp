// Scan codes to characters, US layout: the tables a keyboard handler of
// its own needs, since the BIOS's translation is not there while it runs.
#include "system/key_chars.h"

#include "platform/key_layout.h"
#include "system/key_events.h"

namespace {

// The keypad, 47h-53h, with Num Lock on; minus and plus whatever the lock.
constexpr uint8_t KEYPAD_FIRST = 0x47, KEYPAD_MINUS = 0x4A, KEYPAD_PLUS = 0x4E;
constexpr char KEYPAD[13] = {'7', '8', '9', '-', '4', '5', '6', '+', '1', '2', '3', '0', '.'};
constexpr uint8_t CODE_ENTER = 0x1C, CODE_SLASH = 0x35;

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

uint8_t kbd_key_char(uint8_t code, bool grey, uint8_t modifiers) {
    const bool shift = (modifiers & KBD_MOD_SHIFT) != 0;
    if (grey) return code == CODE_ENTER ? KBD_CHAR_ENTER : code == CODE_SLASH ? '/' : 0;
    if (code < sizeof PC_KEY_PLAIN) {
        bool shifted = shift;
        if ((modifiers & KBD_MOD_CAPS_LOCK) && is_letter(PC_KEY_PLAIN[code])) shifted = !shifted;
        return uint8_t(shifted ? PC_KEY_SHIFTED[code] : PC_KEY_PLAIN[code]);
    }
    if (code < KEYPAD_FIRST || code >= KEYPAD_FIRST + sizeof KEYPAD) return 0;
    if (code == KEYPAD_MINUS || code == KEYPAD_PLUS) return uint8_t(KEYPAD[code - KEYPAD_FIRST]);
    const bool digits = ((modifiers & KBD_MOD_NUM_LOCK) != 0) != shift;
    return digits ? uint8_t(KEYPAD[code - KEYPAD_FIRST]) : 0;
}
