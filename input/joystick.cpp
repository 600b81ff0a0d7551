// The game port. Each reading is the classic count of port reads: fire the
// one-shots with a write, then read until every axis bit has dropped, or
// until the count gives up on the axes still high.
#include "joystick.h"

#include "platform/pc.h"

JoyCalibration joy_calibration = {};

namespace {

constexpr uint16_t GAME_PORT = 0x201;
constexpr uint8_t AXIS_BITS = 0x0F;

uint8_t answering(const uint16_t counts[JOY_AXES]) {
    uint8_t mask = 0;
    for (int a = 0; a < JOY_AXES; ++a)
        if (counts[a] != JOY_NO_AXIS) mask = uint8_t(mask | 1 << a);
    return mask;
}

}  // namespace

uint8_t joy_read_axes(uint16_t counts[JOY_AXES]) {
    for (int a = 0; a < JOY_AXES; ++a) counts[a] = JOY_NO_AXIS;
    const bool interrupts = pc_interrupts_enabled();
    // An interrupt between port reads would let an axis run on uncounted and make its count too
    // small.
    pc_cli();
    pc_out8(GAME_PORT, 0);
    uint8_t pending = AXIS_BITS;
    // n stops at 19999, so a real count never equals JOY_NO_AXIS.
    for (uint16_t n = 0; pending != 0 && n < JOY_NO_AXIS; ++n) {
        // Pending bits that now read 0. With pending 0x0F and a port value of 0xFD, dropped is
        // 0x02 and axis 1 gets n; leaving pending then keeps that first count.
        const uint8_t dropped = uint8_t(pending & ~pc_in8(GAME_PORT));
        for (int a = 0; a < JOY_AXES; ++a)
            if (dropped & (1 << a)) counts[a] = n;
        pending = uint8_t(pending & ~dropped);
    }
    if (interrupts) pc_sti();
    return answering(counts);
}

// A pressed button reads as 0 in the upper four bits: 0xEF gives 0x01.
uint8_t joy_buttons() { return uint8_t(~pc_in8(GAME_PORT) >> 4 & 0x0F); }

uint8_t joy_detect() {
    uint16_t counts[JOY_AXES];
    const uint8_t axes = joy_read_axes(counts);
    return uint8_t(((axes & 0x03) == 0x03 ? JOY_STICK_A : 0) | ((axes & 0x0C) == 0x0C ? JOY_STICK_B : 0));
}

void joy_calibrate_centre() {
    uint16_t counts[JOY_AXES];
    joy_read_axes(counts);
    for (int a = 0; a < JOY_AXES; ++a) {
        if (counts[a] == JOY_NO_AXIS) continue;
        // Equal limits make joy_position give 0 until joy_calibrate_limits widens them, so the
        // centre is taken first; taking it again discards the limits.
        joy_calibration.low[a] = joy_calibration.centre[a] = joy_calibration.high[a] = counts[a];
    }
}

void joy_calibrate_limits() {
    uint16_t counts[JOY_AXES];
    joy_read_axes(counts);
    for (int a = 0; a < JOY_AXES; ++a) {
        if (counts[a] == JOY_NO_AXIS) continue;
        if (counts[a] < joy_calibration.low[a]) joy_calibration.low[a] = counts[a];
        if (counts[a] > joy_calibration.high[a]) joy_calibration.high[a] = counts[a];
    }
}

int16_t joy_position(int axis, uint16_t count) {
    if (axis < 0 || axis >= JOY_AXES || count == JOY_NO_AXIS) return 0;
    const int32_t low = joy_calibration.low[axis], centre = joy_calibration.centre[axis],
                  high = joy_calibration.high[axis], c = count;
    int32_t p = 0;
    // Each side has its own scale. With low 100, centre 300 and high 700, count 500 gives 50 and
    // count 200 gives -50; 800 gives 125, cut to 100 below.
    if (c > centre && high > centre) p = (c - centre) * JOY_FULL / (high - centre);
    if (c < centre && centre > low) p = -((centre - c) * JOY_FULL / (centre - low));
    if (p > JOY_FULL) p = JOY_FULL;
    if (p < -JOY_FULL) p = -JOY_FULL;
    return int16_t(p);
}
