// The conformance program on DOS.
#include "tests/conformance/conformance.h"

int main() { return conformance_main(); }
