// SDL's physical key positions as PC keys, with the letter keypad: on
// keyboards without a numeric keypad, the 3 x 3 block
//     Q W E        KP7 KP8 KP9
//     A S D   as   KP4 KP5 KP6
//     Z X C        KP1 KP2 KP3
// sends the keypad's scan codes while it is switched on.
#pragma once

#include <SDL_scancode.h>

#include "host/key_names.h"
#include "host/program_options.h"

// False for a key the PC keyboard does not have.
bool host_sdl_key(SDL_Scancode scancode, bool keypad_letters, HostKey* out);

// The keys the window keeps for itself, by what they do.
enum class HostWindowKey { none, full_screen, inspector, integer_scale, keypad_letters, pause, sound, step };

// What a key pressed with the modifiers mod (SDL_Keymod) does in the window;
// none: it goes to the machine. F9, F11 and Alt+Enter are always the
// window's; F12, P and Pause, M and F10 only for a program that asked for
// their conveniences (though P and Pause go on from any pause, when no key
// reaches the machine). paused: '.' steps only while paused.
HostWindowKey host_window_key(SDL_Scancode scancode, unsigned mod, bool paused, const HostProgramOptions& program);
