// The conformance program on DOS.
#include "platform/pc.h"
#include "tests/conformance/conformance.h"

// The run's pictures and sprites at their largest, with DOS's arena headers:
// it runs in 219 KiB in DOSBox (not in 218), and one more is for a DOS that
// gives a few bytes less.
const uint16_t pc_far_kib_needed = 220;

int main() { return conformance_main(); }
