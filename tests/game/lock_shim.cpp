/*
 * Wrapped flock and fsync calls land here, wait or fail as lock_shim says, and otherwise reach the
 * real ones.
 */
#include "tests/game/lock_shim.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Passes everything through until a forked game sets its own copy.
LockShim lock_shim;

extern "C" {
int __real_flock(int fd, int op);
int __real_fsync(int fd);

// The delay comes before the outcome, so a busy lock at 20 ms costs that on each try.
int __wrap_flock(int fd, int op) {
    if (lock_shim.flock_delay_ms) usleep(useconds_t(lock_shim.flock_delay_ms) * 1000);
    switch (lock_shim.flock) {
    case FlockShim::refused: errno = EBADF; return -1;
    case FlockShim::busy: errno = EWOULDBLOCK; return -1;
    case FlockShim::real: break;
    }
    return __real_flock(fd, op);
}

// A file's data is slow to reach the disk; its folder's entry is not.
int __wrap_fsync(int fd) {
    struct stat st;
    if (lock_shim.fsync_delay_ms && fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        usleep(useconds_t(lock_shim.fsync_delay_ms) * 1000);
    return __real_fsync(fd);
}
}
