/*
 * Fills a FileName from text and completes it with an extension, both within its fixed capacity.
 */
#include "system/file_name.h"

#include <cstring>

bool sys_file_name(FileName* out, const char* text) {
    size_t len = std::strlen(text);
    if (len >= sizeof out->text) {
        out->text[0] = 0;
        return false;
    }
    std::memcpy(out->text, text, len + 1);
    return true;
}

bool sys_complete_name(FileName* name, const char* ext) {
    size_t len = strnlen(name->text, sizeof name->text);
    if (len == sizeof name->text) return false;  // not terminated: refuse to touch it
    if (std::memchr(name->text, '.', len)) return true;
    size_t ext_len = std::strlen(ext);
    // The terminator needs a byte too: 75 characters have room for ".spr", 76 do not.
    if (len + ext_len >= sizeof name->text) return false;
    std::memcpy(name->text + len, ext, ext_len + 1);
    return true;
}
