// Decimal text of a 16-bit number.
#include <cstdio>

#include "system/utilities.h"

namespace {

// Kept until the next call.
char sys_number_buffer[18];

}  // namespace

const char* sys_number_text(int16_t value) {
    std::snprintf(sys_number_buffer, sizeof sys_number_buffer, "%d", int(value));
    return sys_number_buffer;
}
