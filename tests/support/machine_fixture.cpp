#include "tests/support/machine_fixture.h"

void MachineTest::power_on(const PcConfig& config) {
    pc_set_host(nullptr);
    // The mouse and the joysticks keep their state over a power-on: each
    // case starts with none plugged in and the mouse let go at the centre.
    for (int stick = 0; stick < PC_JOYSTICKS; ++stick) pc_joystick_send(0, stick, PcJoystick{false, 0, 0, 0});
    pc_mouse_send(0, PcMouseReport{PC_MOUSE_FULL / 2, PC_MOUSE_FULL / 2, 0});
    pc_power_on(config);
}

MachineTest::ScanOutPicture MachineTest::scan_out_picture() {
    ScanOutPicture p;
    p.px.resize(PC_FRAME_MAX_PIXELS);
    pc_scan_out(p.px.data());
    pc_scan_out_size(&p.w, &p.h);
    return p;
}

PcDisplay MachineTest::crtc_display() {
    PcDisplay d;
    pc_vga_display(&d);
    return d;
}
