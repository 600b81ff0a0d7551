#include "game/best_score_file.h"

#include <cstdint>

#include "game/state.h"
#include "platform/pc.h"

namespace {
constexpr const char* BEST_SCORE_FILE = "hiscore.dat";
// Beside the best-score file, so that it can take that file's place at once.
constexpr const char* BEST_SCORE_NEW = "hiscore.new";

void save_in_place(uint8_t c) {
    int f = pc_file_open(BEST_SCORE_FILE, PC_FILE_UPDATE);
    if (f < 0) return;
    if (pc_file_write(f, &c, 1) == 1) pc_file_write(f, &c, 0);
    pc_file_close(f);
}

}  // namespace

void best_score_load() {
    int f = pc_file_open(BEST_SCORE_FILE, PC_FILE_UPDATE);
    if (f < 0) return;
    uint8_t c = 0;
    if (pc_file_read(f, &c, 1) == 1) best_score = int16_t((best_score & 0xFF00) | c);
    pc_file_close(f);
}

// The new byte is written whole to a file of its own, which then replaces
// the old file in one step: a full disk or an interrupted save leaves the old
// file as it was, never an empty one. In a folder where no file can be made,
// a best-score file that may be written is changed in place: one byte over
// its first, then cut after it, so that it is never empty on the way.
void best_score_save() {
    // The file holds one byte: a best score above 255 is kept as 255 rather
    // than as its low byte, which would lose it.
    uint8_t c = best_score > 255 ? 255 : uint8_t(best_score);
    pc_dos_delete_file(BEST_SCORE_NEW);  // a stale one, even a link, is not written through
    int f = pc_file_open(BEST_SCORE_NEW, PC_FILE_CREATE);
    if (f < 0) {
        save_in_place(c);
        return;
    }
    bool written = pc_file_write(f, &c, 1) == 1;
    written = pc_file_close(f) && written;
    if (!written || !pc_file_replace(BEST_SCORE_NEW, BEST_SCORE_FILE)) pc_dos_delete_file(BEST_SCORE_NEW);
}
