// "hiscore.dat": one byte holding the low 8 bits of the best score.
#pragma once

// Reads the byte into the low byte of best_score; a file that cannot be
// opened for update (missing, read-only, not a regular file), or an empty
// one, leaves it as it is.
void best_score_load();
// Saves the best score unless the file holds a higher one by now (another
// game saved it): whole, in one step (pc_file_save). Nothing changes when
// that cannot be done (the old file is not a writable regular file, or there
// is none and none can be made).
void best_score_save();
