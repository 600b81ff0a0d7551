#include "game/best_score_file.h"

#include <cstdint>
#include <cstdio>

#include "game/state.h"

namespace {
constexpr const char* BEST_SCORE_FILE = "hiscore.dat";
}

void best_score_load() {
    std::FILE* f = std::fopen(BEST_SCORE_FILE, "r+");
    if (!f) return;
    char c = 0;
    if (std::fscanf(f, "%c", &c) == 1) {
        best_score = int16_t((best_score & 0xFF00) | static_cast<unsigned char>(c));
    }
    std::fclose(f);
}

void best_score_save() {
    std::FILE* f = std::fopen(BEST_SCORE_FILE, "w+");
    if (!f) return;
    std::fprintf(f, "%c", best_score);
    std::fclose(f);
}
