// The shapes' conformance program on the stand-in PC, headless by default.
#include "host/session.h"
#include "platform/pc.h"
#include "tests/conformance/draw_conformance.h"

int main(int argc, char** argv) {
    return host_main(argc, argv, "drawconf", [] { pc_exit(draw_conformance_main()); });
}
