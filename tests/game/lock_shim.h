// A hostile system under the save, for the test executable linked with
// -Wl,--wrap=flock -Wl,--wrap=fsync: flock refused, always busy or slow,
// and fsync slow, as a network folder or a loaded disk has them.
#pragma once

enum class FlockShim {
    real,     // the system's own
    refused,  // fails with EBADF, as a network folder opened for reading gives
    busy,     // held by someone else for ever: EWOULDBLOCK
};

struct LockShim {
    FlockShim flock = FlockShim::real;
    int flock_delay_ms = 0;  // each flock call takes this long first
    int fsync_delay_ms = 0;  // each fsync of a file too
};

extern LockShim lock_shim;
