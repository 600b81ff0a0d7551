// The program's environment: the strings "NAME=value" in the segment the
// PSP names at 2Ch, up to an empty one.
#include "platform/dos/internal.h"

namespace {

constexpr uint16_t PSP_ENVIRONMENT = 0x2C;
constexpr uint16_t ENVIRONMENT_MAX = 0x8000;  // DOS keeps it to 32 KiB

// True when the string at p begins with name and "=".
bool names(FarPtr p, const char* name) {
    for (; *name; ++name, p = pc_far_add(p, 1))
        if (pc_peek8(p) != uint8_t(*name)) return false;
    return pc_peek8(p) == '=';
}

}  // namespace

bool pc_env_get(const char* name, char* out, uint16_t size) {
    if (size > 0) out[0] = '\0';
    FarPtr p{pc_peek16(FarPtr{pc_dos_psp, PSP_ENVIRONMENT}), 0};
    if (p.seg == 0) return false;
    uint16_t name_length = 0;
    while (name[name_length]) ++name_length;
    while (p.off < ENVIRONMENT_MAX && pc_peek8(p) != 0) {
        if (names(p, name)) {
            p = pc_far_add(p, name_length + 1);
            uint16_t n = 0;
            for (uint8_t c; size > 0 && n < size - 1 && p.off < ENVIRONMENT_MAX && (c = pc_peek8(p)) != 0; ++n) {
                out[n] = char(c);
                p = pc_far_add(p, 1);
            }
            if (size > 0) out[n] = '\0';
            return true;
        }
        while (p.off < ENVIRONMENT_MAX && pc_peek8(p) != 0) p = pc_far_add(p, 1);
        p = pc_far_add(p, 1);
    }
    return false;
}
