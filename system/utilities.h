// Timing, BIOS and file utilities.
#pragma once

#include <cstdint>

#include "../platform/pc.h"

// Waits ms milliseconds through the BIOS wait service.
void sys_wait_ms(uint16_t ms);
// FFh turns the display on, FEh blanks it (video BIOS refresh control).
void sys_screen_refresh(uint8_t value);
// Waits for a key from the BIOS buffer and empties it, keeping the last
// key: its character, or scan code x 256 for keys without one. Never call
// it while kbd_install's handler is in: no key would come.
uint16_t sys_read_key();
// As sys_read_key when a key waits; 0 at once when none does.
uint16_t sys_poll_key();
// Stores high x 256 + low at out and returns it.
uint16_t sys_pack_word(uint8_t high, uint8_t low, uint16_t* out);
// Stores the high and low bytes of value.
void sys_unpack_word(uint16_t value, uint8_t* high_out, uint8_t* low_out);
// Cuts the path after its last backslash, keeping drive and folders.
void sys_strip_file_name(char* path);
// The decimal text of value, in a buffer kept until the next call.
const char* sys_number_text(int16_t value);
// Empties the BIOS key buffer.
void sys_flush_keys();
// -1 when the file was not deleted, another value when it was.
int sys_delete_file(const char* name);
// 1 if the file can be opened for reading, else 0.
uint8_t sys_file_exists(const char* name);
