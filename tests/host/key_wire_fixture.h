// A fresh machine whose interrupt 9 handler records every byte the
// keyboard wire hands the program.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/machine_fixture.h"

class KeyWireTest : public MachineTest {
protected:
    void SetUp() override;
    // Runs the machine to at_us and returns every byte received so far.
    static std::vector<uint8_t> received_by(uint64_t at_us);
};
