// Sprite bank files (".spr"): a magic text, the current palette, and one
// entry per sprite (size, width, height, then the pixel data exactly as it
// stands in memory, raw or packed). There is no count: the list ends with the
// file.
#pragma once

#include <cstdint>

#include "sprite.h"
#include "../system/file_name.h"
#include "../system/file_status.h"

// The text a bank file begins with, and its length with the final 1Ah.
constexpr int BANK_MAGIC_BYTES = 28;
extern const char bank_magic[BANK_MAGIC_BYTES];

// bank_load's own statuses, beside LOAD_NOT_OPENED and LOAD_OK.
constexpr uint8_t BANK_NO_MEMORY = 254;   // no memory for a sprite: the earlier ones stay loaded
constexpr uint8_t BANK_NOT_A_BANK = 255;  // the file does not begin with the magic: nothing changed

// Loads entries first..last into the (empty) slots first..last: LOAD_OK (also
// when the file ends early), LOAD_NOT_OPENED, BANK_NO_MEMORY or
// BANK_NOT_A_BANK.
uint8_t bank_load(int16_t first, int16_t last, FileName* name, Sprite* bank);
// Writes slots first..last as entries 0 onward, with pal_current: SAVE_OK,
// SAVE_NOT_CREATED or SAVE_WRITE_FAILED.
uint8_t bank_save(int16_t first, int16_t last, FileName* name, Sprite* bank);
// Complete entries in the file; 0 when it cannot be opened or is not a bank.
uint16_t bank_count(FileName* name);
// Frees the pixel blocks and zeroes the records.
void bank_free(int16_t first, int16_t last, Sprite* bank);
void spr_free(Sprite* sprite);
