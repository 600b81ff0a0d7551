// The letter keypad on real DOS, as the window's front end has it: the
// keyboard's bytes for the 3 x 3 block
//     Q W E        KP7 KP8 KP9
//     A S D   as   KP4 KP5 KP6
//     Z X C        KP1 KP2 KP3
// read from the keyboard controller's data port as the keypad's make and
// break codes, so a program that strikes on the keypad strikes on them too.
// Only a program's own keyboard handler reads the port this way: the BIOS's
// reads it itself, so typed letters stay letters at the DOS prompt. And
// only a program that asks for it (host_set_program_options, which sets
// pc_dos_letter_keypad_on) gets it: for any other, A stays A.
#pragma once

#include <cstdint>

// The keyboard controller's data port, where the handler reads its bytes.
constexpr uint16_t PC_DOS_KEYBOARD_DATA_PORT = 0x60;

// Set from the program's letter_keypad option (HostProgramOptions).
extern bool pc_dos_letter_keypad_on;

inline uint8_t pc_dos_letter_keypad(uint8_t byte) {
    // Each row of letters is three codes in a row, as is its keypad row.
    constexpr uint8_t ROWS[3][2] = {{0x10, 0x47}, {0x1E, 0x4B}, {0x2C, 0x4F}};
    const uint8_t code = byte & 0x7F;
    for (const auto& row : ROWS) {
        if (code >= row[0] && code < row[0] + 3) return uint8_t((byte & 0x80) | (row[1] + code - row[0]));
    }
    return byte;
}
