// Numbers in the art tool's arguments and lists, read strictly: the whole
// field, digits only (no sign, no space, no base prefix), within its range.
#pragma once

#include <string_view>

// Decimal, from lo to hi.
bool art_parse_decimal(std::string_view text, long lo, long hi, long* out);
// Exactly `digits` hexadecimal digits.
bool art_parse_hex(std::string_view text, size_t digits, unsigned long* out);
