/*
 * Turns the mouse and joystick lines of a key script into events, and mouse and joystick reports
 * back into such lines. Parsing makes one HostKeyEvent of a line; sending it builds a report or
 * stick state and goes through host_mouse_send or host_joystick_send, as front-end input does.
 * Those two write the script line first, then give the machine the report at the time the recorder
 * returns. The button tables serve both directions, so a button word written is one the parser
 * accepts.
 */
#include "host/device_script.h"

#include <charconv>
#include <string>

#include "host/capture/key_recorder.h"

namespace {

struct Device {
    const char* name;
    uint8_t device;
};
constexpr Device DEVICES[] = {
    {"mouse", HOST_DEVICE_MOUSE},
    {"joystick-a", HOST_DEVICE_JOYSTICK_A},
    {"joystick-b", HOST_DEVICE_JOYSTICK_B},
};

struct ButtonSet {
    const char* name;
    uint8_t bits;
};
constexpr ButtonSet MOUSE_BUTTONS[] = {{"left", 1}, {"right", 2}, {"middle", 4}};
constexpr ButtonSet STICK_BUTTONS[] = {{"1", 1}, {"2", 2}, {"1+2", 3}};
// Set in an event's buttons to mean no stick; it lies clear of the stick's button bits, 1 and 2.
constexpr uint8_t UNPLUGGED = 0x80;

// The whole text must be the number: from_chars stops at the x of 12x, and the end check then
// refuses it. The limits must fit int16_t, as the value is narrowed to that.
bool number(std::string_view text, int lo, int hi, int16_t* out) {
    int v = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (err != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    *out = int16_t(v);
    return true;
}

bool place(std::string_view text, int hi_x, int hi_y, int lo, HostKeyEvent* e) {
    const size_t comma = text.find(',');
    return comma != std::string_view::npos && number(text.substr(0, comma), lo, hi_x, &e->x) &&
           number(text.substr(comma + 1), lo, hi_y, &e->y);
}

template <size_t N>
bool buttons(std::string_view word, const ButtonSet (&sets)[N], uint8_t* out) {
    for (const ButtonSet& b : sets) {
        if (word == b.name) {
            *out = b.bits;
            return true;
        }
    }
    return false;
}

// Mouse buttons joined by '+' in any order: left+middle, say.
bool mouse_buttons(std::string_view word, uint8_t* out) {
    *out = 0;
    while (true) {
        const size_t plus = word.find('+');
        uint8_t bit = 0;
        // Without a plus, substr takes the rest of the word. An empty piece matches no name, so
        // left+ is refused, while a repeated name changes nothing.
        if (!buttons(word.substr(0, plus), MOUSE_BUTTONS, &bit)) return false;
        *out = uint8_t(*out | bit);
        if (plus == std::string_view::npos) return true;
        word = word.substr(plus + 1);
    }
}

}  // namespace

bool host_device_script_word(std::string_view word) {
    for (const Device& d : DEVICES)
        if (word == d.name) return true;
    return false;
}

bool host_device_script_line(uint64_t at_us, const std::string_view* words, int count,
                             std::vector<HostKeyEvent>* events, std::string* what) {
    HostKeyEvent e{at_us, HostKey{}, false};
    for (const Device& d : DEVICES)
        if (words[0] == d.name) e.device = d.device;
    const bool mouse = e.device == HOST_DEVICE_MOUSE;
    if (!mouse && count == 2 && words[1] == "unplugged") {
        e.buttons = UNPLUGGED;
        events->push_back(e);
        return true;
    }
    const bool placed = count >= 2 && (mouse ? place(words[1], PC_SCREEN_W - 1, PC_SCREEN_H - 1, 0, &e)
                                             : place(words[1], 32767, 32767, -32768, &e));
    const bool pressed = count < 3 || (mouse ? mouse_buttons(words[2], &e.buttons)
                                             : buttons(words[2], STICK_BUTTONS, &e.buttons));
    if (!placed || !pressed || count > 3) {
        *what = mouse ? "expected '<milliseconds> mouse <x>,<y> [left|right|middle, or some joined by +]' (x 0-319, y 0-199)"
                      : "expected '<milliseconds> joystick-a|joystick-b <x>,<y> [1|2|1+2]' or 'unplugged'";
        return false;
    }
    // Reached only when the checks have passed, so a refused line adds no event.
    events->push_back(e);
    return true;
}

void host_device_script_send(const HostKeyEvent& e) {
    if (e.device == HOST_DEVICE_MOUSE) {
        host_mouse_send(e.at_us, PcMouseReport{uint16_t(uint32_t(e.x) * PC_MOUSE_FULL / (PC_SCREEN_W - 1)),
                                               uint16_t(uint32_t(e.y) * PC_MOUSE_FULL / (PC_SCREEN_H - 1)), e.buttons});
        return;
    }
    // The marker bit becomes the attached flag and is kept out of the buttons the machine sees.
    const bool attached = !(e.buttons & UNPLUGGED);
    host_joystick_send(e.at_us, e.device == HOST_DEVICE_JOYSTICK_A ? 0 : 1,
                       PcJoystick{attached, e.x, e.y, uint8_t(attached ? e.buttons : 0)});
}

namespace {

// The pixel the stand-in's driver makes of a place (its units: 640 across,
// 200 down, rounded; two units a pixel across), so that the line recorded
// gives the program the pixel the run gave it.
int driver_pixel(uint16_t fraction, int units, int per_pixel) {
    // Adding half of PC_MOUSE_FULL rounds to the nearest unit. Pixel 100 across is sent as about
    // 100/319 of full scale, which is 200.3 of 639 units; that rounds to 200, and halving gives
    // 100 again.
    return int((uint32_t(fraction) * uint32_t(units - 1) + PC_MOUSE_FULL / 2) / PC_MOUSE_FULL) / per_pixel;
}

// Null when no button is down: the line then ends after the place.
const char* stick_buttons_word(uint8_t bits) {
    for (const ButtonSet& b : STICK_BUTTONS)
        if (b.bits == bits) return b.name;
    return nullptr;
}

// Appends " <x>,<y>" to words.
void append_place(std::string* words, int x, int y) {
    words->append(" ").append(std::to_string(x)).append(",").append(std::to_string(y));
}

}  // namespace

void host_mouse_send(uint64_t at_us, const PcMouseReport& r) {
    std::string words = "mouse";
    append_place(&words, driver_pixel(r.x, 640, 2), driver_pixel(r.y, PC_SCREEN_H, 1));
    // The first name follows a space and later ones a plus: buttons 5 at 10,20 gives mouse 10,20
    // left+middle.
    const char* joiner = " ";
    for (const ButtonSet& b : MOUSE_BUTTONS) {
        if (!(r.buttons & b.bits)) continue;
        words.append(joiner).append(b.name);
        joiner = "+";
    }
    pc_mouse_send(host_key_record_line(words, at_us), r);
}

void host_joystick_send(uint64_t at_us, int stick, const PcJoystick& s) {
    std::string words = stick == 0 ? "joystick-a" : "joystick-b";
    if (!s.attached) {
        words.append(" unplugged");
    } else {
        append_place(&words, s.x, s.y);
        if (const char* b = stick_buttons_word(s.buttons & 3)) words.append(" ").append(b);
    }
    pc_joystick_send(host_key_record_line(words, at_us), stick, s);
}
