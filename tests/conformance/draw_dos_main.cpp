// The shapes' conformance program on DOS.
#include "tests/conformance/draw_conformance.h"

int main() { return draw_conformance_main(); }
