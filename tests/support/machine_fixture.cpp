/*
 * Detaches the host first, so the machine powers on without one.
 */
#include "tests/support/machine_fixture.h"

void MachineTest::power_on(const PcConfig& config) {
    pc_set_host(nullptr);
    pc_power_on(config);
}
