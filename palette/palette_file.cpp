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

// A file that did not take all 768 bytes is removed, so that no load takes
// it for a whole palette.
uint8_t write_palette(FileName* name, const Palette* buffer) {
    int file = open_palette_file(name, PC_FILE_CREATE);
    if (file < 0) return SAVE_NOT_CREATED;
    bool written = pc_file_write(file, buffer->rgb, sizeof buffer->rgb) == int32_t(sizeof buffer->rgb);
    written = pc_file_close(file) && written;
    if (written) return SAVE_OK;
    pc_dos_delete_file(name->text);
    return SAVE_WRITE_FAILED;
}

}  // namespace

uint8_t pal_load(FileName* name) {
    if (read_palette(name, &pal_current)) {
        pal_dac_write_all(&pal_current);
        return LOAD_OK;
    }
    pal_dac_write_all(&pal_builtin);
    pal_current = pal_builtin;
    return LOAD_NOT_OPENED;
}

uint8_t pal_save(FileName* name) { return write_palette(name, &pal_current); }

uint8_t pal_load_into(FileName* name, Palette* buffer) {
    return read_palette(name, buffer) ? LOAD_OK : LOAD_NOT_OPENED;
}

uint8_t pal_save_from(FileName* name, const Palette* buffer) { return write_palette(name, buffer); }
