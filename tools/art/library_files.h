// The library's own loaders and savers, run on the stand-in PC: pictures
// (PCX, CEL, SED, OVL), sprite banks and palette files. Files are copied to
// and from a private scratch folder, so that any path works whatever the
// library's name length, and every file written is read back by the
// library and compared before it is published.
#pragma once

#include <string>
#include <vector>

#include "tools/art/art.h"

struct PictureFile {
    Image image;
    DacPalette palette{};
    DacPalette second_palette{};   // OVL only
    bool packed = false;           // the pixel data as stored were packed
    uint32_t data_bytes = 0;       // bytes of pixel data as stored
};

struct BankSprite {
    Image image;
    bool packed = false;
    uint32_t data_bytes = 0;
};

struct BankFile {
    DacPalette palette{};
    std::vector<BankSprite> sprites;
};

void library_start();
PictureFile library_load_picture(const std::string& path, FileKind kind);
void library_save_picture(const std::string& path, FileKind kind, const PictureFile& picture);
BankFile library_load_bank(const std::string& path);
// Each sprite is packed where that is shorter than its raw pixels.
void library_save_bank(const std::string& path, const BankFile& bank);
DacPalette library_load_palette(const std::string& path);
void library_save_palette(const std::string& path, const DacPalette& palette);
