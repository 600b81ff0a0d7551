// SAVECHK.COM: the game's save of its best score (12) and nothing else, in
// the current folder, for the check that runs it on full disks
// (tests/dos/limits_check.sh): what it left on the disk is looked at there.
#include "game/best_score_file.h"
#include "game/state.h"

int main() {
    best_score = 12;
    best_score_save();
    return 0;
}
