/*
 * Turns a whole text field into a number, writing *out only on success, so a refused field leaves
 * the caller's value as it was.
 */
#include "tools/art/numbers.h"

bool art_parse_decimal(std::string_view text, long lo, long hi, long* out) {
    if (text.empty() || text.size() > 18) return false;  // 18 digits cannot overflow a long
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < lo || n > hi) return false;
    *out = n;
    return true;
}

bool art_parse_hex(std::string_view text, size_t digits, unsigned long* out) {
    // Eight digits are 32 bits, which an unsigned long holds on any platform.
    if (text.size() != digits || digits > 8) return false;
    unsigned long n = 0;
    for (char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0) return false;
        n = n * 16 + unsigned(v);
    }
    *out = n;
    return true;
}
