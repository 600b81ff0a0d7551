/*
 * Turns a browser key code into a PC key in two steps: host_web_key_position finds the code's
 * index in a table, and host_web_key turns that index into a key name, which host_key_by_name
 * resolves. The index says nothing of the letter keypad, which is applied afresh at each lookup.
 * Both tables are constant and nothing is kept between calls.
 */
#include "host/web/web_keys.h"

#include <cstring>

namespace {

struct WebKeyName {
    const char* code;
    const char* name;
};

// By position, as the PC's scan codes name them. The tab keeps some for the
// conveniences a program asks for (web_front_end.cpp), as the window does.
constexpr WebKeyName POSITIONS[] = {
    {"Escape", "Esc"},
    {"Digit1", "1"}, {"Digit2", "2"}, {"Digit3", "3"}, {"Digit4", "4"}, {"Digit5", "5"},
    {"Digit6", "6"}, {"Digit7", "7"}, {"Digit8", "8"}, {"Digit9", "9"}, {"Digit0", "0"},
    {"Minus", "Minus"}, {"Equal", "Equals"}, {"Backspace", "Backspace"}, {"Tab", "Tab"},
    {"KeyQ", "Q"}, {"KeyW", "W"}, {"KeyE", "E"}, {"KeyR", "R"}, {"KeyT", "T"}, {"KeyY", "Y"},
    {"KeyU", "U"}, {"KeyI", "I"}, {"KeyO", "O"}, {"KeyP", "P"},
    {"BracketLeft", "LBracket"}, {"BracketRight", "RBracket"}, {"Enter", "Enter"},
    {"ControlLeft", "LCtrl"},
    {"KeyA", "A"}, {"KeyS", "S"}, {"KeyD", "D"}, {"KeyF", "F"}, {"KeyG", "G"}, {"KeyH", "H"},
    {"KeyJ", "J"}, {"KeyK", "K"}, {"KeyL", "L"},
    {"Semicolon", "Semicolon"}, {"Quote", "Quote"}, {"Backquote", "Backquote"},
    {"ShiftLeft", "LShift"}, {"Backslash", "Backslash"},
    {"KeyZ", "Z"}, {"KeyX", "X"}, {"KeyC", "C"}, {"KeyV", "V"}, {"KeyB", "B"}, {"KeyN", "N"},
    {"KeyM", "M"}, {"Comma", "Comma"}, {"Period", "Period"}, {"Slash", "Slash"},
    {"ShiftRight", "RShift"}, {"NumpadMultiply", "KPStar"}, {"AltLeft", "LAlt"},
    {"Space", "Space"}, {"CapsLock", "CapsLock"},
    {"F1", "F1"}, {"F2", "F2"}, {"F3", "F3"}, {"F4", "F4"}, {"F5", "F5"}, {"F6", "F6"},
    {"F7", "F7"}, {"F8", "F8"}, {"F9", "F9"}, {"F10", "F10"}, {"F11", "F11"}, {"F12", "F12"},
    {"NumLock", "NumLock"}, {"ScrollLock", "ScrollLock"},
    {"Numpad7", "KP7"}, {"Numpad8", "KP8"}, {"Numpad9", "KP9"}, {"NumpadSubtract", "KPMinus"},
    {"Numpad4", "KP4"}, {"Numpad5", "KP5"}, {"Numpad6", "KP6"}, {"NumpadAdd", "KPPlus"},
    {"Numpad1", "KP1"}, {"Numpad2", "KP2"}, {"Numpad3", "KP3"},
    {"Numpad0", "KP0"}, {"NumpadDecimal", "KPPeriod"},
    {"NumpadEnter", "KPEnter"}, {"ControlRight", "RCtrl"}, {"NumpadDivide", "KPSlash"},
    {"AltRight", "RAlt"},
    {"Home", "Home"}, {"ArrowUp", "Up"}, {"PageUp", "PgUp"}, {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"}, {"End", "End"}, {"ArrowDown", "Down"}, {"PageDown", "PgDn"},
    {"Insert", "Insert"}, {"Delete", "Delete"},
};
// A position is just a place in the table, from 0 to POSITION_COUNT - 1, so reordering the entries
// renumbers the positions.
constexpr int POSITION_COUNT = int(sizeof POSITIONS / sizeof POSITIONS[0]);

// Replacement names, matched by the same code strings as in POSITIONS; a code that is not here
// keeps its ordinary name.
constexpr WebKeyName LETTER_KEYPAD[] = {
    {"KeyQ", "KP7"}, {"KeyW", "KP8"}, {"KeyE", "KP9"},
    {"KeyA", "KP4"}, {"KeyS", "KP5"}, {"KeyD", "KP6"},
    {"KeyZ", "KP1"}, {"KeyX", "KP2"}, {"KeyC", "KP3"},
};

}  // namespace

// The match is exact and case-sensitive, and the first entry wins: "Escape" gives 0 and "KeyQ"
// gives 15.
int host_web_key_position(const char* code) {
    for (int i = 0; i < POSITION_COUNT; ++i) {
        if (std::strcmp(POSITIONS[i].code, code) == 0) return i;
    }
    return -1;
}

bool host_web_key(int position, bool keypad_letters, HostKey* out) {
    // This also turns away the -1 of an unknown code, so a caller can pass host_web_key_position's
    // result straight in; out is then left untouched.
    if (position < 0 || position >= POSITION_COUNT) return false;
    const char* code = POSITIONS[position].code;
    const char* name = POSITIONS[position].name;
    // Position 15 is "KeyQ": its name is "Q" with the letters off and "KP7" with them on.
    if (keypad_letters) {
        for (const WebKeyName& k : LETTER_KEYPAD) {
            if (std::strcmp(k.code, code) == 0) name = k.name;
        }
    }
    return host_key_by_name(name, out);
}
