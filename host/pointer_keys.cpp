#include "host/pointer_keys.h"

namespace {

HostPointerMap s_map = nullptr;

}  // namespace

void host_set_pointer_map(HostPointerMap map) { s_map = map; }

bool host_pointer_key(int x, int y, HostKey* out) { return s_map && s_map(x, y, out); }
