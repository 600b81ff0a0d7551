// The game port at 201h: two joysticks of two axes and two buttons each.
//
// A write of anything fires the four one-shots; each axis bit (0: A across,
// 1: A down, 2: B across, 3: B down) then reads 1 until its one-shot runs
// out, 24.2 us plus 11 ns for each ohm of the stick's potentiometer (0 to
// 100 kilohms over the axis's travel), by the machine clock. The axis of a
// stick that is not plugged in never charges: its bit stays 1. The button
// bits (4, 5: A; 6, 7: B) read 0 while their button is down. What the
// front end reports of a stick takes effect at its machine time, as the
// port is next reached.
#include <algorithm>
#include <deque>
#include <iterator>

#include "platform/standin/internal.h"

namespace {

constexpr int AXES = 4;
constexpr uint64_t BASE_NS = 24200;
constexpr uint64_t NS_PER_KILOHM = 11000;
constexpr uint64_t FULL_KILOHMS = 100;
constexpr uint64_t NEVER = UINT64_MAX;

PcJoystick sticks[PC_JOYSTICKS];
uint64_t runs_out_ns[AXES];  // when each axis bit drops; 0: not fired since reset

struct Report {
    uint64_t due_ns;
    int stick;
    PcJoystick state;
};
std::deque<Report> reports;

void take_due() {
    while (!reports.empty() && reports.front().due_ns <= pc_now_ns) {
        sticks[reports.front().stick] = reports.front().state;
        reports.pop_front();
    }
}

uint64_t axis_ns(int16_t position) {
    const uint64_t travel = uint64_t(int32_t(position) + 32768);  // 0-65535
    return BASE_NS + travel * FULL_KILOHMS * NS_PER_KILOHM / 65535;
}

}  // namespace

// The sticks are the player's, not the machine's: they stay plugged in and
// where they are over a power-on, which takes what was sent before it as
// their state now.
void pc_game_port_reset() {
    for (const Report& r : reports) sticks[r.stick] = r.state;
    reports.clear();
    std::fill(std::begin(runs_out_ns), std::end(runs_out_ns), uint64_t(0));
}

void pc_joystick_send(uint64_t at_us, int stick, const PcJoystick& state) {
    if (stick < 0 || stick >= PC_JOYSTICKS) return;
    take_due();
    uint64_t due = std::max(at_us * 1000, pc_now_ns);
    if (!reports.empty()) due = std::max(due, reports.back().due_ns);
    reports.push_back(Report{due, stick, state});
    take_due();
}

void pc_game_port_out8() {
    take_due();
    for (int axis = 0; axis < AXES; ++axis) {
        const PcJoystick& s = sticks[axis / 2];
        runs_out_ns[axis] = s.attached ? pc_now_ns + axis_ns(axis % 2 ? s.y : s.x) : NEVER;
    }
}

uint8_t pc_game_port_in8() {
    take_due();
    uint8_t v = 0;
    for (int axis = 0; axis < AXES; ++axis) {
        if (runs_out_ns[axis] > pc_now_ns) v |= uint8_t(1 << axis);
    }
    for (int stick = 0; stick < PC_JOYSTICKS; ++stick) {
        const uint8_t held = sticks[stick].attached ? sticks[stick].buttons : 0;
        v |= uint8_t((~held & 3) << (4 + 2 * stick));
    }
    return v;
}
