// The mode conformance program on the stand-in PC: the rates, and each
// step's scanned-out picture as STEP-NAME.png in the current folder.
#include <string>
#include <vector>

#include "host/capture/frame_png.h"
#include "host/session.h"
#include "platform/standin/machine.h"
#include "tests/conformance/mode_run.h"

namespace {

void write_picture(const char* name) {
    static std::vector<uint32_t> pixels(PC_FRAME_MAX_PIXELS);
    int w = 0, h = 0;
    pc_scan_out(pixels.data());
    pc_scan_out_size(&w, &h);
    const std::string path = std::string(name) + ".png";
    if (!host_png_write(path.c_str(), pixels.data(), w, h)) pc_exit(4);
}

}  // namespace

int main(int argc, char** argv) {
    return host_main(argc, argv, "modes", [] { pc_exit(mode_run(ModeRunHooks{true, true, write_picture})); });
}
