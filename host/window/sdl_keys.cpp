/*
 * Answers two separate questions about an SDL scancode: which PC key it stands for, and whether
 * the window should act on it instead. host_sdl_key looks up a key name in constant tables and has
 * host_key_by_name resolve it. host_window_key picks a window action from the scancode, the
 * modifiers, the paused state and the options the program asked for. Neither keeps any state or
 * calls the other, so the order in which they are consulted is up to the caller.
 */
#include "host/window/sdl_keys.h"

#include <SDL_keycode.h>

namespace {

struct SdlKeyName {
    SDL_Scancode scancode;
    const char* name;
};

// By position, not by the symbol printed on the key: the PC's scan codes
// name positions too.
constexpr SdlKeyName POSITIONS[] = {
    {SDL_SCANCODE_ESCAPE, "Esc"},
    {SDL_SCANCODE_1, "1"}, {SDL_SCANCODE_2, "2"}, {SDL_SCANCODE_3, "3"}, {SDL_SCANCODE_4, "4"},
    {SDL_SCANCODE_5, "5"}, {SDL_SCANCODE_6, "6"}, {SDL_SCANCODE_7, "7"}, {SDL_SCANCODE_8, "8"},
    {SDL_SCANCODE_9, "9"}, {SDL_SCANCODE_0, "0"},
    {SDL_SCANCODE_MINUS, "Minus"}, {SDL_SCANCODE_EQUALS, "Equals"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"}, {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_Q, "Q"}, {SDL_SCANCODE_W, "W"}, {SDL_SCANCODE_E, "E"}, {SDL_SCANCODE_R, "R"},
    {SDL_SCANCODE_T, "T"}, {SDL_SCANCODE_Y, "Y"}, {SDL_SCANCODE_U, "U"}, {SDL_SCANCODE_I, "I"},
    {SDL_SCANCODE_O, "O"}, {SDL_SCANCODE_P, "P"},
    {SDL_SCANCODE_LEFTBRACKET, "LBracket"}, {SDL_SCANCODE_RIGHTBRACKET, "RBracket"},
    {SDL_SCANCODE_RETURN, "Enter"}, {SDL_SCANCODE_LCTRL, "LCtrl"},
    {SDL_SCANCODE_A, "A"}, {SDL_SCANCODE_S, "S"}, {SDL_SCANCODE_D, "D"}, {SDL_SCANCODE_F, "F"},
    {SDL_SCANCODE_G, "G"}, {SDL_SCANCODE_H, "H"}, {SDL_SCANCODE_J, "J"}, {SDL_SCANCODE_K, "K"},
    {SDL_SCANCODE_L, "L"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"}, {SDL_SCANCODE_APOSTROPHE, "Quote"},
    {SDL_SCANCODE_GRAVE, "Backquote"}, {SDL_SCANCODE_LSHIFT, "LShift"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_Z, "Z"}, {SDL_SCANCODE_X, "X"}, {SDL_SCANCODE_C, "C"}, {SDL_SCANCODE_V, "V"},
    {SDL_SCANCODE_B, "B"}, {SDL_SCANCODE_N, "N"}, {SDL_SCANCODE_M, "M"},
    {SDL_SCANCODE_COMMA, "Comma"}, {SDL_SCANCODE_PERIOD, "Period"}, {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_RSHIFT, "RShift"}, {SDL_SCANCODE_KP_MULTIPLY, "KPStar"},
    {SDL_SCANCODE_LALT, "LAlt"}, {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {SDL_SCANCODE_F1, "F1"}, {SDL_SCANCODE_F2, "F2"}, {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"}, {SDL_SCANCODE_F5, "F5"}, {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"}, {SDL_SCANCODE_F8, "F8"}, {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"}, {SDL_SCANCODE_F11, "F11"}, {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"}, {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
    {SDL_SCANCODE_KP_7, "KP7"}, {SDL_SCANCODE_KP_8, "KP8"}, {SDL_SCANCODE_KP_9, "KP9"},
    {SDL_SCANCODE_KP_MINUS, "KPMinus"},
    {SDL_SCANCODE_KP_4, "KP4"}, {SDL_SCANCODE_KP_5, "KP5"}, {SDL_SCANCODE_KP_6, "KP6"},
    {SDL_SCANCODE_KP_PLUS, "KPPlus"},
    {SDL_SCANCODE_KP_1, "KP1"}, {SDL_SCANCODE_KP_2, "KP2"}, {SDL_SCANCODE_KP_3, "KP3"},
    {SDL_SCANCODE_KP_0, "KP0"}, {SDL_SCANCODE_KP_PERIOD, "KPPeriod"},
    {SDL_SCANCODE_KP_ENTER, "KPEnter"}, {SDL_SCANCODE_RCTRL, "RCtrl"},
    {SDL_SCANCODE_KP_DIVIDE, "KPSlash"}, {SDL_SCANCODE_RALT, "RAlt"},
    {SDL_SCANCODE_HOME, "Home"}, {SDL_SCANCODE_UP, "Up"}, {SDL_SCANCODE_PAGEUP, "PgUp"},
    {SDL_SCANCODE_LEFT, "Left"}, {SDL_SCANCODE_RIGHT, "Right"}, {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_DOWN, "Down"}, {SDL_SCANCODE_PAGEDOWN, "PgDn"},
    {SDL_SCANCODE_INSERT, "Insert"}, {SDL_SCANCODE_DELETE, "Delete"},
};

// Searched before POSITIONS while the letter keypad is on, so these names win for the nine letters
// and the other keys fall through to their usual ones.
constexpr SdlKeyName LETTER_KEYPAD[] = {
    {SDL_SCANCODE_Q, "KP7"}, {SDL_SCANCODE_W, "KP8"}, {SDL_SCANCODE_E, "KP9"},
    {SDL_SCANCODE_A, "KP4"}, {SDL_SCANCODE_S, "KP5"}, {SDL_SCANCODE_D, "KP6"},
    {SDL_SCANCODE_Z, "KP1"}, {SDL_SCANCODE_X, "KP2"}, {SDL_SCANCODE_C, "KP3"},
};

// Taking the array by reference lets N be deduced, so one function serves both tables whatever
// their lengths. It gives null when the scancode is not in the table.
template <size_t N>
const char* name_in(const SdlKeyName (&table)[N], SDL_Scancode scancode) {
    for (const SdlKeyName& k : table) {
        if (k.scancode == scancode) return k.name;
    }
    return nullptr;
}

}  // namespace

bool host_sdl_key(SDL_Scancode scancode, bool keypad_letters, HostKey* out) {
    // SDL_SCANCODE_Q gives "KP7" with the letters on and "Q" with them off. SDL_SCANCODE_T is not
    // in the small table, so it gives "T" either way.
    const char* name = keypad_letters ? name_in(LETTER_KEYPAD, scancode) : nullptr;
    if (!name) name = name_in(POSITIONS, scancode);
    // A scancode in neither table gives false without touching out.
    return name && host_key_by_name(name, out);
}

namespace {

// Ties a scancode to an action; two scancodes may share one, as P and Pause do.
struct WindowKey {
    SDL_Scancode scancode;
    HostWindowKey does;
};

// F11, as players expect, and Alt+Enter (below) for full screen.
constexpr WindowKey WINDOW_KEYS[] = {
    {SDL_SCANCODE_F11, HostWindowKey::full_screen},   {SDL_SCANCODE_F9, HostWindowKey::inspector},
    {SDL_SCANCODE_F10, HostWindowKey::integer_scale}, {SDL_SCANCODE_F12, HostWindowKey::keypad_letters},
    {SDL_SCANCODE_P, HostWindowKey::pause},           {SDL_SCANCODE_PAUSE, HostWindowKey::pause},
    {SDL_SCANCODE_M, HostWindowKey::sound},
};

}  // namespace

namespace {

// Decides whether an action is in force for this program. Full screen and the inspector reach the
// default and are always on, while the others depend on the program's options.
bool asked_for(HostWindowKey does, bool paused, const HostProgramOptions& program) {
    switch (does) {
    case HostWindowKey::keypad_letters: return program.letter_keypad;
    // While paused, the pause keys work even if the program did not ask for them, so the pause can
    // be ended from the keyboard.
    case HostWindowKey::pause: return program.pause_key || paused;
    case HostWindowKey::sound: return program.mute_key;
    case HostWindowKey::integer_scale: return program.scale_key;
    default: return true;
    }
}

}  // namespace

// Gives none for a key the window has no use for. The two special cases come first because they
// depend on more than the scancode: Enter needs Alt held, and the period key steps only while
// paused.
HostWindowKey host_window_key(SDL_Scancode scancode, unsigned mod, bool paused, const HostProgramOptions& program) {
    // KMOD_ALT covers both Alt keys, so either one will do. Enter without Alt is not in
    // WINDOW_KEYS and ends as none.
    if (scancode == SDL_SCANCODE_RETURN && (mod & KMOD_ALT)) return HostWindowKey::full_screen;
    if (scancode == SDL_SCANCODE_PERIOD && paused) return HostWindowKey::step;
    for (const WindowKey& k : WINDOW_KEYS) {
        // The first match settles it. With mute_key off, M gives none, just like a key that is not
        // in the table; mod plays no part here, so Shift+M is treated as M.
        if (k.scancode == scancode) return asked_for(k.does, paused, program) ? k.does : HostWindowKey::none;
    }
    return HostWindowKey::none;
}
