// The contact sheet of a sprite bank: every sprite in a cell of a grid,
// its index above it, clear pixels as a dark checkerboard.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/art/library_files.h"

struct SheetPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
};

SheetPicture sheet_draw(const BankFile& bank);
