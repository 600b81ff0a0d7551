// "hiscore.dat": one character holding the low 8 bits of the best score,
// through text streams.
#pragma once

// Reads the character into the low byte of best_score; a file that cannot be
// opened for update, or an empty one, leaves it as it is.
void best_score_load();
// Creates or empties the file and writes the character; nothing when the
// file cannot be created.
void best_score_save();
