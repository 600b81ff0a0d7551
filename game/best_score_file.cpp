#include "game/best_score_file.h"

#include <cstdint>

#include "game/state.h"
#include "platform/pc.h"

namespace {

constexpr const char* BEST_SCORE_FILE = "hiscore.dat";
constexpr int SAVE_TRIES = 3;

// The stored byte; false when there is none: the file cannot be opened for
// update, or is empty.
bool stored_best(uint8_t* c) {
    int f = pc_file_open(BEST_SCORE_FILE, PC_FILE_UPDATE);
    if (f < 0) return false;
    bool got = pc_file_read(f, c, 1) == 1;
    pc_file_close(f);
    return got;
}

}  // namespace

void best_score_load() {
    uint8_t c = 0;
    if (stored_best(&c)) best_score = int16_t((best_score & 0xFF00) | c);
}

// Other games in the same folder may have saved since this one read the
// file: what a best must beat is the byte on disk now, read under the lock
// that those games take too, so that the file ends holding the highest best
// of them all, whatever order they end in. Where the lock could not be had,
// a game that saved without it may land a lower byte just after this one's:
// the byte is read again after the save, and saved again while it is lower.
void best_score_save() {
    // The file holds one byte: a best score above 255 is kept as 255 rather
    // than as its low byte, which would lose it.
    uint8_t c = best_score > 255 ? 255 : uint8_t(best_score);
    for (int tries = 0; tries < SAVE_TRIES; ++tries) {
        bool locked = pc_file_lock(BEST_SCORE_FILE);
        uint8_t stored = 0;
        bool higher = stored_best(&stored) && stored > c;
        bool saved = !higher && pc_file_save(BEST_SCORE_FILE, &c, 1);
        if (locked) pc_file_unlock();
        if (!saved || (stored_best(&stored) && stored >= c)) return;
    }
}
