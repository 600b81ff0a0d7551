#include "palette/palette.h"
#include "platform/pc.h"

namespace {

// -1 when the name cannot be completed or the file cannot be opened.
int open_palette_file(FileName* name, int mode) {
    if (!sys_complete_name(name, ".pal")) return -1;
    return pc_file_open(name->text, mode);
}

// A short file fills only its first bytes of buffer.
bool read_palette(FileName* name, Palette* buffer) {
    int file = open_palette_file(name, PC_FILE_READ);
    if (file < 0) return false;
    pc_file_read(file, buffer->rgb, sizeof buffer->rgb);
    pc_file_close(file);
    return true;
}

void write_palette(FileName* name, const Palette* buffer) {
    int file = open_palette_file(name, PC_FILE_CREATE);
    if (file < 0) return;
    pc_file_write(file, buffer->rgb, sizeof buffer->rgb);
    pc_file_close(file);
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
