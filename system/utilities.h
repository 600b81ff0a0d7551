// Timing, BIOS and file utilities.
#pragma once

#include <cstdint>

#include "platform/pc.h"

void sys_wait_ms(uint16_t ms);
void sys_screen_refresh(uint8_t value);
uint16_t sys_read_key();
uint16_t sys_poll_key();
uint16_t sys_pack_word(uint8_t high, uint8_t low, uint16_t* out);
void sys_unpack_word(uint16_t value, uint8_t* high_out, uint8_t* low_out);
void sys_strip_file_name(char* path);
const char* sys_number_text(int16_t value);
void sys_flush_keys();
int sys_delete_file(const char* name);
uint8_t sys_file_exists(const char* name);
