/*
 * Passes a point to the one registered map and clamps its count to the array size.
 */
#include "host/pointer_keys.h"

#include <algorithm>

namespace {

HostPointerMap s_map = nullptr;

}  // namespace

void host_set_pointer_map(HostPointerMap map) { s_map = map; }

int host_pointer_keys(int x, int y, HostKey out[HOST_POINTER_KEYS]) {
    return s_map ? std::clamp(s_map(x, y, out), 0, HOST_POINTER_KEYS) : 0;
}
