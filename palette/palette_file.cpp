#include <cstdio>

#include "palette/palette.h"

namespace {

// Null when the name cannot be completed or the file cannot be opened.
std::FILE* open_palette_file(FileName* name, const char* mode) {
    if (!sys_complete_name(name, ".pal")) return nullptr;
    return std::fopen(name->text, mode);
}

// A short file fills only its first bytes of buffer.
bool read_palette(FileName* name, Palette* buffer) {
    std::FILE* file = open_palette_file(name, "rb");
    if (!file) return false;
    size_t got = std::fread(buffer->rgb, 1, sizeof buffer->rgb, file);
    (void)got;
    std::fclose(file);
    return true;
}

void write_palette(FileName* name, const Palette* buffer) {
    std::FILE* file = open_palette_file(name, "wb");
    if (!file) return;
    std::fwrite(buffer->rgb, 1, sizeof buffer->rgb, file);
    std::fclose(file);
}

}  // namespace

void pal_load(FileName* name) {
    if (read_palette(name, &pal_current)) {
        pal_dac_write_all(&pal_current);
        return;
    }
    pal_dac_write_all(&pal_builtin);
    pal_current = pal_builtin;
}

void pal_save(FileName* name) { write_palette(name, &pal_current); }

void pal_load_into(FileName* name, Palette* buffer) { read_palette(name, buffer); }

void pal_save_from(FileName* name, const Palette* buffer) { write_palette(name, buffer); }
