#include "tests/game/lock_shim.h"

#include <unistd.h>

#include <cerrno>

LockShim lock_shim;

extern "C" {
int __real_flock(int fd, int op);
int __real_fsync(int fd);

int __wrap_flock(int fd, int op) {
    if (lock_shim.flock_delay_ms) usleep(useconds_t(lock_shim.flock_delay_ms) * 1000);
    switch (lock_shim.flock) {
    case FlockShim::refused: errno = EBADF; return -1;
    case FlockShim::busy: errno = EWOULDBLOCK; return -1;
    case FlockShim::real: break;
    }
    return __real_flock(fd, op);
}

int __wrap_fsync(int fd) {
    if (lock_shim.fsync_delay_ms) usleep(useconds_t(lock_shim.fsync_delay_ms) * 1000);
    return __real_fsync(fd);
}
}
