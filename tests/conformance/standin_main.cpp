// The conformance program on the stand-in PC, headless by default.
#include "host/session.h"
#include "platform/pc.h"
#include "tests/conformance/conformance.h"

int main(int argc, char** argv) {
    return host_main(argc, argv, "conform", [] { pc_exit(conformance_main()); });
}
