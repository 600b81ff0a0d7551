/*
 * Defines the storage the game's modules share; the numbers start at zero.
 */
#include "game/state.h"

int16_t score;
int16_t best_score;
int32_t start_time;
Sprite game_sprites[GAME_SPRITE_COUNT];
Sprite background[2];
