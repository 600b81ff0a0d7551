// The game: its entry and the life of one game.
//
// game_main runs game_start, game_opening, game_run and game_end; game_end
// ends the process, so neither it nor game_main ever returns.
#pragma once

#include <cstdint>

// The far memory the game needs in KiB: its pictures and their unpacking,
// and the quick forms of the sprites every frame draws, with DOS's arena
// headers. Measured in DOSBox, loading takes all of 254 KiB at its peak (252
// refuse an allocation); one more for a DOS that gives a few bytes less.
// The DOS programs that load the game state it as theirs.
constexpr uint16_t GAME_FAR_KIB_NEEDED = 255;

[[noreturn]] void game_main();

// Start-up: text screen cleared, the display mode, the keyboard handler, the
// tone handler, the random seed, the sprites and background loaded, the best score read, the
// background drawn on page 2, the holes set, the work palette taken.
void game_start();
// The opening animation; returns when it has played out after Space.
void game_opening();
// The frame loop; returns when Esc is held at the top of a frame.
void game_run();
// One frame of play without its page flip: rules, restore of page (0 or 1)
// from page 2, numbers, holes. May end the game when the clock runs out.
void game_frame(int16_t page);
// Makes page (0 or 1) the draw page and copies page 2 onto it through the
// latches.
void game_restore_page(int16_t page);
// Frees the pictures, writes the best score, starts the end tune, fades
// out, takes the tone handler off (silent), returns to text mode, prints
// the score box and ends the process with status 0.
[[noreturn]] void game_end();
