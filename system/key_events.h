// Key events, latches and typed text, recorded by the keyboard handler of
// system/keyboard.h beside its table of held keys.
//
// While kbd_handler is installed every byte the keyboard sends is also
// read as a whole key: a make or break of a scan code (with the E0h prefix
// of the grey keys told apart), the character it gives with Shift, Caps
// Lock and Num Lock applied, and the modifiers held at that moment. That
// feeds three things a program reads at its own pace, so that a tap too
// short for any frame to see in key_held is never lost:
// - a queue of events (kbd_next_event), bounded: a full queue drops the new
//   event and counts it in kbd_events_dropped;
// - a latch per key, set by each fresh press (kbd_was_pressed);
// - a buffer of typed text: printable characters, Backspace (8) and Enter
//   (13), with typematic repeats, as a text field wants them.
// Nothing here ever waits: the handler only stores or drops.
//
// A program that calls none of these functions does not link this module,
// and its handler does exactly what it did before.
#pragma once

#include <cstdint>

// Held modifiers and lock states, in KeyEvent::modifiers.
constexpr uint8_t KBD_MOD_SHIFT = 0x01;      // either Shift
constexpr uint8_t KBD_MOD_CTRL = 0x02;       // either Ctrl
constexpr uint8_t KBD_MOD_ALT = 0x04;        // either Alt
constexpr uint8_t KBD_MOD_CAPS_LOCK = 0x10;  // on
constexpr uint8_t KBD_MOD_NUM_LOCK = 0x20;   // on

// KeyEvent::flags.
constexpr uint8_t KBD_EVENT_PRESSED = 0x01;   // a make code; clear: a break
constexpr uint8_t KBD_EVENT_EXTENDED = 0x02;  // came after an E0h prefix (a grey key)
constexpr uint8_t KBD_EVENT_REPEAT = 0x04;    // a typematic make of a key already held

// One key's make or break, as the queue holds it.
struct KeyEvent {
    uint8_t code;       // make code, 0-127 (the key_held index)
    uint8_t flags;      // KBD_EVENT_*
    uint8_t ch;         // the character the key gives, 0 for none
    uint8_t modifiers;  // KBD_MOD_* as they were after this key
};

// The typed characters that are not printable.
constexpr uint8_t KBD_CHAR_BACKSPACE = 8;
constexpr uint8_t KBD_CHAR_ENTER = 13;

// Events the queue holds; typed characters the text buffer holds.
constexpr uint8_t KBD_EVENTS_MAX = 32;
constexpr uint8_t KBD_TEXT_MAX = 64;

// Events and characters dropped because their queue was full, since the
// last kbd_flush (wraps at 65,536).
extern uint16_t kbd_events_dropped;

// The oldest event into *out and 1, or 0 when none waits.
uint8_t kbd_next_event(KeyEvent* out);
// 1 when the key with that make code was pressed since the last ask (or
// flush), then clears its latch. Grey keys share the latch of their code,
// as they share key_held.
uint8_t kbd_was_pressed(uint8_t code);
// The oldest typed character (32-126, 8 or 13), or 0 when none waits.
uint8_t kbd_read_char();
// Empties the queue, the latches and the text, and zeroes the drop count.
void kbd_flush();
// The modifiers now.
uint8_t kbd_modifiers();

// One typed character applied to a text field of size bytes (with its
// terminating 0): printable ones are appended while there is room,
// Backspace takes the last off. 1 for Enter, else 0.
uint8_t kbd_text_edit(char* field, uint8_t size, uint8_t ch);

// The handler's side (system/keyboard.cpp): each byte read at port 60h,
// and the moment of install, when the lock states are read from the BIOS.
void kbd_events_byte(uint8_t byte);
void kbd_events_start();
