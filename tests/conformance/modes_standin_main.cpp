// The mode conformance program on the stand-in PC: the rates, and each
// step's scanned-out picture as STEP-NAME.png in the current folder; beside
// it unsplit/STEP-NAME.png, the same step with the line compare past the
// last line, for a model that draws no split.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/capture/frame_png.h"
#include "host/session.h"
#include "platform/standin/machine.h"
#include "tests/conformance/mode_run.h"

namespace {

void write_scan_out(const std::string& path) {
    static std::vector<uint32_t> pixels(PC_FRAME_MAX_PIXELS);
    int w = 0, h = 0;
    pc_scan_out(pixels.data());
    pc_scan_out_size(&w, &h);
    if (!host_png_write(path.c_str(), pixels.data(), w, h)) pc_exit(4);
}

void set_crtc(uint8_t index, uint8_t value) {
    pc_out8(VGA_CRTC_INDEX, index);
    pc_out8(VGA_CRTC_DATA, value);
}

// The scan-out reads the line compare as it stands; the start and panning
// it shows were taken at the retrace and stay.
void write_unsplit(const std::string& path) {
    PcVgaState v{};
    pc_vga_state(&v);
    const uint8_t* c = v.crtc;
    set_crtc(VGA_CRTC_LINE_COMPARE, 0xFF);
    set_crtc(VGA_CRTC_OVERFLOW, uint8_t(c[VGA_CRTC_OVERFLOW] | VGA_CRTC_OVERFLOW_LINE_COMPARE));
    set_crtc(VGA_CRTC_MAX_SCAN_LINE, uint8_t(c[VGA_CRTC_MAX_SCAN_LINE] | VGA_CRTC_MSL_LINE_COMPARE_9));
    write_scan_out(path);
    set_crtc(VGA_CRTC_LINE_COMPARE, c[VGA_CRTC_LINE_COMPARE]);
    set_crtc(VGA_CRTC_OVERFLOW, c[VGA_CRTC_OVERFLOW]);
    set_crtc(VGA_CRTC_MAX_SCAN_LINE, c[VGA_CRTC_MAX_SCAN_LINE]);
    pc_out8(VGA_CRTC_INDEX, v.crtc_index);
}

void write_picture(const char* name) {
    write_scan_out(std::string(name) + ".png");
    mkdir("unsplit", 0777);
    write_unsplit("unsplit/" + std::string(name) + ".png");
}

}  // namespace

int main(int argc, char** argv) {
    return host_main(argc, argv, "modes", [] { pc_exit(mode_run(ModeRunHooks{true, true, write_picture})); });
}
