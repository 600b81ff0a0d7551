// Names for the entries of key_held: the make codes (scan code set 1) of
// the PC keyboard, US layout. key_held[KEY_ESC] is 1 while Esc is down.
//
// The grey keys (the cursor block, right Ctrl and Alt, keypad Enter and
// slash) send E0h and then the code of the key they copy; the keyboard
// handler does not tell the two apart, so each shares its entry: KEY_UP is
// KEY_KP8, KEY_RIGHT_CTRL is KEY_LEFT_CTRL and so on.
#pragma once

#include <cstdint>

// The make code of the key the name says: its entry in key_held.
constexpr uint8_t KEY_ESC = 0x01;
constexpr uint8_t KEY_1 = 0x02;
constexpr uint8_t KEY_2 = 0x03;
constexpr uint8_t KEY_3 = 0x04;
constexpr uint8_t KEY_4 = 0x05;
constexpr uint8_t KEY_5 = 0x06;
constexpr uint8_t KEY_6 = 0x07;
constexpr uint8_t KEY_7 = 0x08;
constexpr uint8_t KEY_8 = 0x09;
constexpr uint8_t KEY_9 = 0x0A;
constexpr uint8_t KEY_0 = 0x0B;
constexpr uint8_t KEY_MINUS = 0x0C;
constexpr uint8_t KEY_EQUALS = 0x0D;
constexpr uint8_t KEY_BACKSPACE = 0x0E;
constexpr uint8_t KEY_TAB = 0x0F;
constexpr uint8_t KEY_Q = 0x10;
constexpr uint8_t KEY_W = 0x11;
constexpr uint8_t KEY_E = 0x12;
constexpr uint8_t KEY_R = 0x13;
constexpr uint8_t KEY_T = 0x14;
constexpr uint8_t KEY_Y = 0x15;
constexpr uint8_t KEY_U = 0x16;
constexpr uint8_t KEY_I = 0x17;
constexpr uint8_t KEY_O = 0x18;
constexpr uint8_t KEY_P = 0x19;
constexpr uint8_t KEY_LEFT_BRACKET = 0x1A;
constexpr uint8_t KEY_RIGHT_BRACKET = 0x1B;
constexpr uint8_t KEY_ENTER = 0x1C;
constexpr uint8_t KEY_LEFT_CTRL = 0x1D;
constexpr uint8_t KEY_A = 0x1E;
constexpr uint8_t KEY_S = 0x1F;
constexpr uint8_t KEY_D = 0x20;
constexpr uint8_t KEY_F = 0x21;
constexpr uint8_t KEY_G = 0x22;
constexpr uint8_t KEY_H = 0x23;
constexpr uint8_t KEY_J = 0x24;
constexpr uint8_t KEY_K = 0x25;
constexpr uint8_t KEY_L = 0x26;
constexpr uint8_t KEY_SEMICOLON = 0x27;
constexpr uint8_t KEY_QUOTE = 0x28;
constexpr uint8_t KEY_BACKQUOTE = 0x29;
constexpr uint8_t KEY_LEFT_SHIFT = 0x2A;
constexpr uint8_t KEY_BACKSLASH = 0x2B;
constexpr uint8_t KEY_Z = 0x2C;
constexpr uint8_t KEY_X = 0x2D;
constexpr uint8_t KEY_C = 0x2E;
constexpr uint8_t KEY_V = 0x2F;
constexpr uint8_t KEY_B = 0x30;
constexpr uint8_t KEY_N = 0x31;
constexpr uint8_t KEY_M = 0x32;
constexpr uint8_t KEY_COMMA = 0x33;
constexpr uint8_t KEY_PERIOD = 0x34;
constexpr uint8_t KEY_SLASH = 0x35;
constexpr uint8_t KEY_RIGHT_SHIFT = 0x36;
constexpr uint8_t KEY_KP_STAR = 0x37;
constexpr uint8_t KEY_LEFT_ALT = 0x38;
constexpr uint8_t KEY_SPACE = 0x39;
constexpr uint8_t KEY_CAPS_LOCK = 0x3A;
constexpr uint8_t KEY_F1 = 0x3B;
constexpr uint8_t KEY_F2 = 0x3C;
constexpr uint8_t KEY_F3 = 0x3D;
constexpr uint8_t KEY_F4 = 0x3E;
constexpr uint8_t KEY_F5 = 0x3F;
constexpr uint8_t KEY_F6 = 0x40;
constexpr uint8_t KEY_F7 = 0x41;
constexpr uint8_t KEY_F8 = 0x42;
constexpr uint8_t KEY_F9 = 0x43;
constexpr uint8_t KEY_F10 = 0x44;
constexpr uint8_t KEY_NUM_LOCK = 0x45;
constexpr uint8_t KEY_SCROLL_LOCK = 0x46;
constexpr uint8_t KEY_KP7 = 0x47;
constexpr uint8_t KEY_KP8 = 0x48;
constexpr uint8_t KEY_KP9 = 0x49;
constexpr uint8_t KEY_KP_MINUS = 0x4A;
constexpr uint8_t KEY_KP4 = 0x4B;
constexpr uint8_t KEY_KP5 = 0x4C;
constexpr uint8_t KEY_KP6 = 0x4D;
constexpr uint8_t KEY_KP_PLUS = 0x4E;
constexpr uint8_t KEY_KP1 = 0x4F;
constexpr uint8_t KEY_KP2 = 0x50;
constexpr uint8_t KEY_KP3 = 0x51;
constexpr uint8_t KEY_KP0 = 0x52;
constexpr uint8_t KEY_KP_PERIOD = 0x53;
constexpr uint8_t KEY_F11 = 0x57;
constexpr uint8_t KEY_F12 = 0x58;

// The grey keys, by the entry they share.
constexpr uint8_t KEY_KP_ENTER = KEY_ENTER;
constexpr uint8_t KEY_RIGHT_CTRL = KEY_LEFT_CTRL;
constexpr uint8_t KEY_KP_SLASH = KEY_SLASH;
constexpr uint8_t KEY_RIGHT_ALT = KEY_LEFT_ALT;
constexpr uint8_t KEY_HOME = KEY_KP7;
constexpr uint8_t KEY_UP = KEY_KP8;
constexpr uint8_t KEY_PAGE_UP = KEY_KP9;
constexpr uint8_t KEY_LEFT = KEY_KP4;
constexpr uint8_t KEY_RIGHT = KEY_KP6;
constexpr uint8_t KEY_END = KEY_KP1;
constexpr uint8_t KEY_DOWN = KEY_KP2;
constexpr uint8_t KEY_PAGE_DOWN = KEY_KP3;
constexpr uint8_t KEY_INSERT = KEY_KP0;
constexpr uint8_t KEY_DELETE = KEY_KP_PERIOD;
