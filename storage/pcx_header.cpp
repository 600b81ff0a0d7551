// The PCX header: its template, the module's one header, and its bytes.
#include "storage/pcx_header.h"

#include <cstring>

#include "storage/file_stream.h"

// Converts a picture header between its 128 file bytes and a PcxHeader, and holds the header that
// saves start from and the one shared by loads and saves. The two functions mirror each other, so
// an offset changed in one must change in the other.
const PcxHeader pcx_header_template = {
    0x0A, 5, 1, 8, 0, 0, 319, 199, 320, 200,
    {0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0x00, 0xAA, 0xAA,
     0xAA, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0xAA, 0x55, 0x00, 0xAA, 0xAA, 0xAA,
     0x55, 0x55, 0x55, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0x55, 0xFF, 0xFF,
     0xFF, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF},
    0, 1, 320, 0, {},
};

// A load sets this only once its pixel block is allocated, so a refused file leaves it alone; a
// save overwrites it before writing the header bytes.
PcxHeader pcx_header = {};

namespace bumvga_internal {

void pcx_header_from_bytes(PcxHeader* h, const uint8_t* b) {
    h->manufacturer = b[0];
    h->version = b[1];
    h->encoding = b[2];
    h->bits_per_pixel = b[3];
    uint16_t* words[6] = {&h->x_min, &h->y_min, &h->x_max, &h->y_max, &h->h_resolution, &h->v_resolution};
    // Array order fixes the offsets: x_max, i = 2, comes from bytes 8 and 9, so 3Fh 01h gives 319.
    for (int i = 0; i < 6; ++i) *words[i] = file_le16(b + 4 + 2 * i);
    std::memcpy(h->ega_palette, b + 16, sizeof h->ega_palette);
    h->reserved = b[64];
    h->planes = b[65];
    h->bytes_per_line = file_le16(b + 66);
    h->palette_type = file_le16(b + 68);
    std::memcpy(h->filler, b + 70, sizeof h->filler);
}

void pcx_header_to_bytes(uint8_t* b, const PcxHeader* h) {
    b[0] = h->manufacturer;
    b[1] = h->version;
    b[2] = h->encoding;
    b[3] = h->bits_per_pixel;
    const uint16_t words[6] = {h->x_min, h->y_min, h->x_max, h->y_max, h->h_resolution, h->v_resolution};
    for (int i = 0; i < 6; ++i) file_put_le16(b + 4 + 2 * i, words[i]);
    std::memcpy(b + 16, h->ega_palette, sizeof h->ega_palette);
    b[64] = h->reserved;
    b[65] = h->planes;
    file_put_le16(b + 66, h->bytes_per_line);
    file_put_le16(b + 68, h->palette_type);
    // Ends at 70 + 58 = 128, so the caller's uninitialised buffer is completely filled.
    std::memcpy(b + 70, h->filler, sizeof h->filler);
}

}  // namespace bumvga_internal
