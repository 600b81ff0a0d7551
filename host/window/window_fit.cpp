#include "host/window/window_fit.h"

#include <algorithm>

namespace {

// One axis: a span starting at at, size long, inside [room_at, room_at + room_size).
void fit_span(int* at, int* size, int room_at, int room_size) {
    *size = std::min(*size, room_size);
    *at = std::max(room_at, std::min(*at, room_at + room_size - *size));
}

}  // namespace

HostWindowArea host_window_fit(HostWindowArea wanted, HostWindowArea room) {
    fit_span(&wanted.x, &wanted.w, room.x, room.w);
    fit_span(&wanted.y, &wanted.h, room.y, room.h);
    return wanted;
}
