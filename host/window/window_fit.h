// Where a window that grows goes on the desktop: as near as it can to where
// it was, never past the desktop's room.
#pragma once

struct HostWindowArea {
    int x, y, w, h;
};

// The window wanted (its place and the size it would grow to), moved left
// and up as little as keeps it inside room, and made no larger than room
// where moving is not enough.
HostWindowArea host_window_fit(HostWindowArea wanted, HostWindowArea room);
