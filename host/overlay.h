// What the front ends draw over the machine's picture, in its own pixels
// (0x00RRGGBB, width x height), with the adapter's 8 x 16 font: the pause
// veil and the line of choices at the end of a program.
#pragma once

#include <cstdint>
#include <string>

// A line of text with its top-left corner at (x, y), each dot scale x scale
// pixels, clipped to the picture.
void host_overlay_text(uint32_t* pixels, int width, int height, int x, int y, const char* text,
                       uint32_t colour, int scale);
// The width in pixels of text drawn at scale.
int host_overlay_text_width(const char* text, int scale);

// The picture dimmed, with "Paused" in the middle and under it hint, how to
// go on in the player's own words (a key and a click, or a tap).
void host_overlay_paused(uint32_t* pixels, int width, int height, const char* hint);

// How a paused picture goes on where there is a keyboard and a mouse.
constexpr const char* HOST_PAUSED_HINT = "P or a click: go on";

// The bottom row given over to one centred line of text, dark on light.
void host_overlay_bottom_line(uint32_t* pixels, int width, int height, const char* text);

// Lines of text (separated by '\n') large and centred in the picture's
// lower half, below what a program leaves at the top of its text screen:
// the first white, the others yellow; each as large as fits, up to three
// times the font's size on the text screen. Lines after a blank line are
// details (a table, say): small, light grey, left-aligned in a centred
// block, a line holding '<' (a mark) yellow; the large lines then take a
// size less, and the whole rises above the middle if it must.
void host_overlay_note(uint32_t* pixels, int width, int height, const std::string& lines);

constexpr const char* HOST_END_CHOICES = "Space or a click: play again   Esc: quit";
// For a program that cannot be started again in the same process (one
// linked without a kept program image, host/program_image.h).
constexpr const char* HOST_END_QUIT_ONLY = "Esc: quit";
