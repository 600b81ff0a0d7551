// The program's environment on the stand-in: BLASTER, when the machine has
// a sound card, and nothing else.
#include <algorithm>
#include <cstring>

#include "platform/standin/internal.h"

bool pc_env_get(const char* name, char* out, uint16_t size) {
    const bool blaster = std::strcmp(name, "BLASTER") == 0 && pc_config.blaster_variable;
    const char* value = blaster ? pc_config.blaster : nullptr;
    if (size > 0) out[0] = '\0';
    if (!value) return false;
    if (size == 0) return true;
    const size_t n = std::min(std::strlen(value), size_t(size - 1));
    std::memcpy(out, value, n);
    out[n] = '\0';
    return true;
}
