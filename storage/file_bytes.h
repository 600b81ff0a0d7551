// A stream of bytes from a file's position, read a piece at a time: the
// pixel streams of the PCX and BMP loaders.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace bumvga_internal {

constexpr uint16_t FILE_CHUNK = 512;

// left is what the stream still holds in the file; start with at == have == 0.
struct FileBytes {
    int file;
    uint32_t left;
    uint16_t at, have;
    uint8_t buf[FILE_CHUNK];
};

// Each loader's own copy (a file's private function, called as the compiler
// likes best): it is the loaders' inner loop, and the DOS programs have no
// bytes to spare for a general call in it.
namespace {

// The stream's next byte; false at its end, and from there on once the
// file ended early or could not be read.
bool file_bytes_next(FileBytes* r, uint8_t* byte) {
    if (r->at == r->have) {
        if (r->left == 0) return false;
        const int32_t got = pc_file_read(r->file, r->buf, uint16_t(r->left < FILE_CHUNK ? r->left : FILE_CHUNK));
        if (got <= 0) {
            r->left = 0;
            return false;
        }
        r->have = uint16_t(got);
        r->at = 0;
        r->left -= uint32_t(got);
    }
    *byte = r->buf[r->at++];
    return true;
}

}  // namespace

}  // namespace bumvga_internal
