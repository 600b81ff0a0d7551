/*
 * Bytes taken by the keyboard interrupt handler gather in one list, emptied by SetUp, which tests
 * read after waiting.
 */
#include "tests/host/key_wire_fixture.h"

namespace {

std::vector<uint8_t> s_received;

void record_byte() {
    s_received.push_back(pc_in8(0x60));
    pc_out8(0x20, 0x20);
}

}  // namespace

void KeyWireTest::SetUp() {
    MachineTest::SetUp();
    s_received.clear();
    pc_set_vector(9, record_byte);
}

std::vector<uint8_t> KeyWireTest::received_by(uint64_t at_us) {
    pc_wait_until(at_us);
    return s_received;
}
