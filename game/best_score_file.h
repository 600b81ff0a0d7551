// "hiscore.dat": one byte holding the low 8 bits of the best score.
#pragma once

// Reads the byte into the low byte of best_score; a file that cannot be
// opened for update (missing, read-only, not a regular file), or an empty
// one, leaves it as it is.
void best_score_load();
// Puts a file holding the byte in the old one's place (where no file can be
// made beside it, changes a writable old file in place); nothing changes when
// that cannot be done (the old file is not a writable regular file, the disk
// is full).
void best_score_save();
