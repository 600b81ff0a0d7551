// The mouse and its driver behind int 33h.
//
// The front end reports where the pointer lies on the picture and which
// buttons are down, each report at a machine time; the driver takes the
// reports that have fallen due whenever the program calls it, so a run
// given the same reports sees the same mouse. The pointer stands for the
// place of the screen it lies on, in the driver's units of a 256-colour
// mode (640 across, 200 down), and the range the program sets stops it at
// its edges, so a cursor drawn at the place stays under the pointer.
// Motion counters go in mickeys and know no range: a move of n driver units
// is n times the mickey ratio over 8 (8 across, 16 down at reset).
//
// The driver draws no cursor of its own: in the unchained mode it could not
// know the page, so the library draws one. Shows and hides are counted only.
#include <algorithm>
#include <deque>

#include "platform/standin/internal.h"

namespace {

constexpr uint16_t INSTALLED = 0xFFFF;
constexpr uint16_t BUTTONS = 3;  // left, right and middle
constexpr int16_t RESET_MAX_X = 639;
constexpr int16_t RESET_MAX_Y = 199;

struct Report {
    uint64_t due_ns;
    PcMouseReport report;
};

struct ButtonLog {
    uint16_t count;
    int16_t x, y;
};

struct Driver {
    int16_t x = 0, y = 0;
    int16_t min_x = 0, max_x = RESET_MAX_X, min_y = 0, max_y = RESET_MAX_Y;
    uint8_t buttons = 0;
    ButtonLog presses[BUTTONS] = {};
    ButtonLog releases[BUTTONS] = {};
    int32_t mickey_x = 0, mickey_y = 0;    // since the last read, in 1/8 mickeys
    int16_t ratio_x = 8, ratio_y = 16;     // mickeys per 8 driver units
    int16_t cursor_level = -1;             // shown while 0
    bool placed = false;                   // a report has set the place
    int32_t unit_x = 0, unit_y = 0;        // the pointer's last place, unclamped
};

std::deque<Report> reports;
PcMouseReport pointer = {PC_MOUSE_FULL / 2, PC_MOUSE_FULL / 2, 0};
Driver driver;

int32_t units(uint16_t fraction, int16_t limit) {
    return (int32_t(fraction) * limit + PC_MOUSE_FULL / 2) / PC_MOUSE_FULL;
}

void place(int32_t ux, int32_t uy) {
    if (driver.placed) {
        driver.mickey_x += (ux - driver.unit_x) * driver.ratio_x;
        driver.mickey_y += (uy - driver.unit_y) * driver.ratio_y;
    }
    driver.placed = true;
    driver.unit_x = ux;
    driver.unit_y = uy;
    driver.x = int16_t(std::clamp<int32_t>(ux, driver.min_x, driver.max_x));
    driver.y = int16_t(std::clamp<int32_t>(uy, driver.min_y, driver.max_y));
}

void log_button(ButtonLog* log) {
    if (log->count != 0xFFFF) ++log->count;
    log->x = driver.x;
    log->y = driver.y;
}

void take(const PcMouseReport& r) {
    pointer = r;
    place(units(r.x, RESET_MAX_X), units(r.y, RESET_MAX_Y));
    for (int b = 0; b < BUTTONS; ++b) {
        const uint8_t bit = uint8_t(1 << b);
        if ((r.buttons & bit) == (driver.buttons & bit)) continue;
        log_button((r.buttons & bit) ? &driver.presses[b] : &driver.releases[b]);
    }
    driver.buttons = r.buttons & uint8_t((1 << BUTTONS) - 1);
}

void take_due() {
    while (!reports.empty() && reports.front().due_ns <= pc_now_ns) {
        take(reports.front().report);
        reports.pop_front();
    }
}

void reset_driver() {
    driver = Driver{};
    driver.x = (RESET_MAX_X + 1) / 2;
    driver.y = (RESET_MAX_Y + 1) / 2;
}

// What fn 05h and 06h return: the buttons, then the log of one, which the
// call empties.
void button_log(PcRegs* r, ButtonLog* logs) {
    const uint16_t b = r->bx;
    r->ax = driver.buttons;
    if (b >= BUTTONS) {
        r->bx = r->cx = r->dx = 0;
        return;
    }
    r->bx = logs[b].count;
    r->cx = uint16_t(logs[b].x);
    r->dx = uint16_t(logs[b].y);
    logs[b].count = 0;
}

void set_range(int16_t a, int16_t b, int16_t* low, int16_t* high) {
    *low = std::min(a, b);
    *high = std::max(a, b);
}

int16_t whole_mickeys(int32_t* eighths) {
    const int32_t whole = *eighths / 8;
    *eighths -= whole * 8;
    return int16_t(std::clamp<int32_t>(whole, INT16_MIN, INT16_MAX));
}

}  // namespace

// The mouse is the player's: where it lies and the buttons held stay over a
// power-on, which takes what was sent before it as the mouse's state now.
void pc_mouse_reset() {
    if (!reports.empty()) pointer = reports.back().report;
    reports.clear();
    reset_driver();
    driver.buttons = pointer.buttons & uint8_t((1 << BUTTONS) - 1);
}

// The driver takes what is due as it comes, as its interrupt would, so a
// program that never asks keeps no growing queue.
void pc_mouse_send(uint64_t at_us, const PcMouseReport& report) {
    take_due();
    uint64_t due = std::max(at_us * 1000, pc_now_ns);
    if (!reports.empty()) due = std::max(due, reports.back().due_ns);
    reports.push_back(Report{due, report});
    take_due();
}

void pc_mouse_service(PcRegs* r) {
    if (!pc_config.mouse_driver) return;  // int 33h is an IRET: nothing changes
    take_due();
    switch (r->ax) {
    case 0x0000:
    case 0x0021:
        // The place is the centre until the pointer next moves; a button
        // held through the reset is down, not a press.
        reset_driver();
        driver.buttons = pointer.buttons & uint8_t((1 << BUTTONS) - 1);
        r->ax = INSTALLED;
        r->bx = BUTTONS;
        break;
    case 0x0001: driver.cursor_level = int16_t(std::min<int>(driver.cursor_level + 1, 0)); break;
    case 0x0002: --driver.cursor_level; break;
    case 0x0003:
        r->bx = driver.buttons;
        r->cx = uint16_t(driver.x);
        r->dx = uint16_t(driver.y);
        break;
    case 0x0004: {
        driver.x = int16_t(std::clamp<int16_t>(int16_t(r->cx), driver.min_x, driver.max_x));
        driver.y = int16_t(std::clamp<int16_t>(int16_t(r->dx), driver.min_y, driver.max_y));
        break;
    }
    case 0x0005: button_log(r, driver.presses); break;
    case 0x0006: button_log(r, driver.releases); break;
    case 0x0007:
        set_range(int16_t(r->cx), int16_t(r->dx), &driver.min_x, &driver.max_x);
        driver.x = std::clamp(driver.x, driver.min_x, driver.max_x);
        break;
    case 0x0008:
        set_range(int16_t(r->cx), int16_t(r->dx), &driver.min_y, &driver.max_y);
        driver.y = std::clamp(driver.y, driver.min_y, driver.max_y);
        break;
    case 0x000B:
        r->cx = uint16_t(whole_mickeys(&driver.mickey_x));
        r->dx = uint16_t(whole_mickeys(&driver.mickey_y));
        break;
    case 0x000F:
        if (int16_t(r->cx) > 0) driver.ratio_x = int16_t(r->cx);
        if (int16_t(r->dx) > 0) driver.ratio_y = int16_t(r->dx);
        break;
    default: break;
    }
}

void pc_mouse_state(PcMouseState* out) {
    *out = PcMouseState{driver.x, driver.y, driver.buttons, driver.cursor_level, !reports.empty()};
}
