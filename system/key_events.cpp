// The keyboard handler's bytes as whole keys: events, latches, typed text.
//
// The handler calls kbd_events_byte with interrupts off; the main program
// takes from the queues with interrupts off for the few instructions a
// take lasts, so neither sees the other half way. Each queue is a ring
// whose head only the taker moves and whose tail only the handler moves.
#include "system/key_events.h"

#include <cstring>

#include "platform/pc.h"
#include "system/key_chars.h"

uint16_t kbd_events_dropped;

namespace {

constexpr uint8_t PREFIX_GREY = 0xE0;
constexpr uint8_t PREFIX_PAUSE = 0xE1;
constexpr uint8_t PAUSE_TAIL_BYTES = 2;  // E1h 1Dh 45h, and E1h 9Dh C5h at its release
constexpr uint8_t BREAK_BIT = 0x80;
constexpr uint8_t CODE_LEFT_SHIFT = 0x2A, CODE_RIGHT_SHIFT = 0x36;
constexpr uint8_t CODE_CTRL = 0x1D, CODE_ALT = 0x38;
constexpr uint8_t CODE_CAPS_LOCK = 0x3A, CODE_NUM_LOCK = 0x45;
constexpr uint16_t BDA_SHIFT_FLAGS = 0x17;
constexpr uint8_t BDA_CAPS_LOCK = 0x40, BDA_NUM_LOCK = 0x20;

// Held shift keys, one bit each: left and right Shift, Ctrl and Alt.
constexpr uint8_t HELD_LEFT_SHIFT = 0x01, HELD_RIGHT_SHIFT = 0x02;
constexpr uint8_t HELD_LEFT_CTRL = 0x04, HELD_RIGHT_CTRL = 0x08;
constexpr uint8_t HELD_LEFT_ALT = 0x10, HELD_RIGHT_ALT = 0x20;

KeyEvent events[KBD_EVENTS_MAX];
uint8_t event_head, event_tail;  // free-running; the ring index is & (MAX - 1)
uint8_t text[KBD_TEXT_MAX];
uint8_t text_head, text_tail;
uint8_t latches[128 / 8];
uint8_t down[256 / 8];  // by code, + 128 after E0h: what this module saw held
uint8_t held_shifts;
uint8_t locks;          // KBD_MOD_CAPS_LOCK | KBD_MOD_NUM_LOCK
uint8_t grey_next;      // the byte before was E0h
uint8_t pause_bytes_left;

static_assert((KBD_EVENTS_MAX & (KBD_EVENTS_MAX - 1)) == 0 && (KBD_TEXT_MAX & (KBD_TEXT_MAX - 1)) == 0,
              "the rings index by mask");

bool bit(const uint8_t* bits, uint8_t i) { return (bits[i >> 3] >> (i & 7)) & 1; }
void set_bit(uint8_t* bits, uint8_t i, bool on) {
    const uint8_t mask = uint8_t(1u << (i & 7));
    bits[i >> 3] = on ? uint8_t(bits[i >> 3] | mask) : uint8_t(bits[i >> 3] & ~mask);
}

uint8_t modifiers_now() {
    uint8_t m = locks;
    if (held_shifts & (HELD_LEFT_SHIFT | HELD_RIGHT_SHIFT)) m |= KBD_MOD_SHIFT;
    if (held_shifts & (HELD_LEFT_CTRL | HELD_RIGHT_CTRL)) m |= KBD_MOD_CTRL;
    if (held_shifts & (HELD_LEFT_ALT | HELD_RIGHT_ALT)) m |= KBD_MOD_ALT;
    return m;
}

// The held-shift bit of a code, 0 for any other key.
uint8_t shift_bit(uint8_t code, bool grey) {
    if (code == CODE_LEFT_SHIFT && !grey) return HELD_LEFT_SHIFT;
    if (code == CODE_RIGHT_SHIFT && !grey) return HELD_RIGHT_SHIFT;
    if (code == CODE_CTRL) return grey ? HELD_RIGHT_CTRL : HELD_LEFT_CTRL;
    if (code == CODE_ALT) return grey ? HELD_RIGHT_ALT : HELD_LEFT_ALT;
    return 0;
}

void note_modifiers(uint8_t code, bool grey, bool pressed, bool fresh) {
    const uint8_t shift = shift_bit(code, grey);
    if (shift) held_shifts = pressed ? uint8_t(held_shifts | shift) : uint8_t(held_shifts & ~shift);
    if (!pressed || !fresh || grey) return;
    if (code == CODE_CAPS_LOCK) locks ^= KBD_MOD_CAPS_LOCK;
    if (code == CODE_NUM_LOCK) locks ^= KBD_MOD_NUM_LOCK;
}

void put_event(const KeyEvent& e) {
    if (uint8_t(event_tail - event_head) == KBD_EVENTS_MAX) {
        ++kbd_events_dropped;
        return;
    }
    events[event_tail & (KBD_EVENTS_MAX - 1)] = e;
    ++event_tail;
}

void put_text(uint8_t ch) {
    if (uint8_t(text_tail - text_head) == KBD_TEXT_MAX) {
        ++kbd_events_dropped;
        return;
    }
    text[text_tail & (KBD_TEXT_MAX - 1)] = ch;
    ++text_tail;
}

// Typed text takes what a text field can use, and nothing typed with Ctrl
// or Alt held (those are a program's commands, not text).
bool is_text(uint8_t ch, uint8_t modifiers) {
    if (modifiers & (KBD_MOD_CTRL | KBD_MOD_ALT)) return false;
    return (ch >= 32 && ch < 127) || ch == KBD_CHAR_BACKSPACE || ch == KBD_CHAR_ENTER;
}

void key(uint8_t byte, bool grey) {
    const uint8_t code = byte & ~BREAK_BIT;
    const bool pressed = (byte & BREAK_BIT) == 0;
    const uint8_t slot = uint8_t(code | (grey ? 0x80 : 0));
    const bool was_down = bit(down, slot);
    set_bit(down, slot, pressed);
    note_modifiers(code, grey, pressed, !was_down);
    KeyEvent e;
    e.code = code;
    e.flags = uint8_t((pressed ? KBD_EVENT_PRESSED : 0) | (grey ? KBD_EVENT_EXTENDED : 0) |
                      (pressed && was_down ? KBD_EVENT_REPEAT : 0));
    e.modifiers = modifiers_now();
    e.ch = kbd_key_char(code, grey, e.modifiers);
    put_event(e);
    if (!pressed) return;
    if (!was_down) set_bit(latches, code, true);
    if (is_text(e.ch, e.modifiers)) put_text(e.ch);
}

}  // namespace

void kbd_events_start() {
    const uint8_t bios = pc_peek8(FarPtr{PC_BDA_SEGMENT, BDA_SHIFT_FLAGS});
    locks = uint8_t(((bios & BDA_CAPS_LOCK) ? KBD_MOD_CAPS_LOCK : 0) | ((bios & BDA_NUM_LOCK) ? KBD_MOD_NUM_LOCK : 0));
    held_shifts = 0;
    grey_next = 0;
    pause_bytes_left = 0;
    std::memset(down, 0, sizeof down);
}

// A fake shift (E0h 2Ah and the like, which some keyboards send around the
// grey keys) is no key at all; the Pause key's six bytes are not a key the
// table can name.
void kbd_events_byte(uint8_t byte) {
    if (pause_bytes_left) {
        --pause_bytes_left;
        return;
    }
    if (byte == PREFIX_PAUSE) {
        pause_bytes_left = PAUSE_TAIL_BYTES;
        grey_next = 0;
        return;
    }
    if (byte == PREFIX_GREY) {
        grey_next = 1;
        return;
    }
    const bool grey = grey_next;
    grey_next = 0;
    const uint8_t code = byte & ~BREAK_BIT;
    if (grey && (code == CODE_LEFT_SHIFT || code == CODE_RIGHT_SHIFT)) return;
    key(byte, grey);
}

uint8_t kbd_next_event(KeyEvent* out) {
    const bool enabled = pc_interrupts_enabled();
    pc_cli();
    const bool any = event_head != event_tail;
    if (any) {
        *out = events[event_head & (KBD_EVENTS_MAX - 1)];
        ++event_head;
    }
    if (enabled) pc_sti();
    return any;
}

uint8_t kbd_was_pressed(uint8_t code) {
    if (code >= 128) return 0;
    const bool enabled = pc_interrupts_enabled();
    pc_cli();
    const bool pressed = bit(latches, code);
    set_bit(latches, code, false);
    if (enabled) pc_sti();
    return pressed;
}

uint8_t kbd_read_char() {
    const bool enabled = pc_interrupts_enabled();
    pc_cli();
    uint8_t ch = 0;
    if (text_head != text_tail) {
        ch = text[text_head & (KBD_TEXT_MAX - 1)];
        ++text_head;
    }
    if (enabled) pc_sti();
    return ch;
}

void kbd_flush() {
    const bool enabled = pc_interrupts_enabled();
    pc_cli();
    event_head = event_tail;
    text_head = text_tail;
    std::memset(latches, 0, sizeof latches);
    kbd_events_dropped = 0;
    if (enabled) pc_sti();
}

uint8_t kbd_modifiers() { return modifiers_now(); }

uint8_t kbd_text_edit(char* field, uint8_t size, uint8_t ch) {
    if (ch == KBD_CHAR_ENTER) return 1;
    if (size == 0) return 0;
    const size_t length = std::strlen(field);
    if (ch == KBD_CHAR_BACKSPACE) {
        if (length > 0) field[length - 1] = '\0';
    } else if (ch >= 32 && ch < 127 && length + 1 < size) {
        field[length] = char(ch);
        field[length + 1] = '\0';
    }
    return 0;
}
