// The lock on a folder's saves, taken in two ways one after the other, so
// that it holds other programs off whatever the folder allows:
// - flock on the folder itself: it needs no file there, nor the right to
//   write the folder, and ends with the process, however it ends;
// - a lock file made new (O_EXCL) beside the saved file, NAME.lock, which
//   holds where flock is refused (a network folder refuses it on a folder
//   opened for reading, an unreadable folder cannot be opened at all) and
//   holds off a program whose wait for the flock ran out while a slow save
//   kept it. The file names its holder, so one left by a program that has
//   ended is taken over at once, and one older than a save could ever take
//   (its holder stopped) once it is that old.
// Both waits are timed by the clock, whatever each try costs.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/standin/file_paths.h"
#include "platform/standin/internal.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long beside a save (a few milliseconds), short enough that a program
// stopped while holding the flock never holds up another for long.
constexpr auto FLOCK_WAIT = std::chrono::seconds(2);
// A lock file this old was left by a program stopped mid-save: a save on
// the slowest disk is done well within it.
constexpr time_t LOCK_FILE_STALE_SECONDS = 10;
constexpr auto LOCK_FILE_WAIT = std::chrono::seconds(LOCK_FILE_STALE_SECONDS + 1);
constexpr useconds_t POLL_US = 1000;

struct HeldLock {
    int folder_fd = -1;
    int file_fd = -1;
    std::string file;
};
HeldLock held;

bool flock_folder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const Clock::time_point deadline = Clock::now() + FLOCK_WAIT;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            held.folder_fd = fd;
            return true;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline) break;
        usleep(POLL_US);
    }
    close(fd);
    return false;
}

std::string host_name() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "?";
    return name;
}

// "PID HOST", what a lock file holds.
std::string holder() { return std::to_string(getpid()) + " " + host_name() + "\n"; }

// Whether the holder named in text is a process of this machine that has
// ended. Empty text is a file being made this moment, not a stale one.
bool holder_ended(const char* text) {
    char host[256] = {};
    long pid = 0;
    if (std::sscanf(text, "%ld %255s", &pid, host) != 2 || pid <= 0 || host_name() != host) return false;
    return kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Whether the lock file at path was left by a program that ended, or is
// older than any save; seen is the file judged.
bool lock_file_stale(const std::string& path, struct stat* seen) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    bool stale = false;
    if (fstat(fd, seen) == 0 && S_ISREG(seen->st_mode)) {
        char text[300] = {};
        ssize_t got = read(fd, text, sizeof text - 1);
        stale = (got > 0 && holder_ended(text)) || time(nullptr) - seen->st_mtime > LOCK_FILE_STALE_SECONDS;
    }
    close(fd);
    return stale;
}

// Deletes the stale lock file seen, unless another program has already done
// so and made a fresh one in its place (which may even have the old one's
// inode number: its change time tells them apart).
void break_stale(const std::string& path, const struct stat& seen) {
    struct stat now;
    if (lstat(path.c_str(), &now) == 0 && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino &&
        now.st_ctim.tv_sec == seen.st_ctim.tv_sec && now.st_ctim.tv_nsec == seen.st_ctim.tv_nsec)
        unlink(path.c_str());
}

// False at once where no file can be made (a read-only or full folder: its
// flock is then all there is) or something else has the lock file's name.
bool take_lock_file(const std::string& path) {
    const Clock::time_point deadline = Clock::now() + LOCK_FILE_WAIT;
    const std::string text = holder();
    for (;;) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd >= 0) {
            ssize_t put = write(fd, text.data(), text.size());
            (void)put;  // a holder unnamed is judged by the file's age alone
            held.file_fd = fd;
            held.file = path;
            return true;
        }
        if (errno != EINTR && errno != EEXIST) return false;
        struct stat seen;
        if (errno == EINTR) {
        } else if (lstat(path.c_str(), &seen) != 0) {
            if (errno != ENOENT) return false;  // ENOENT: let go of just now
        } else if (!S_ISREG(seen.st_mode)) {
            return false;
        } else if (lock_file_stale(path, &seen)) {
            break_stale(path, seen);
        } else {
            usleep(POLL_US);
        }
        if (Clock::now() >= deadline) return false;
    }
}

}  // namespace

bool pc_file_lock(const char* name) {
    pc_irq_dispatch();
    pc_file_unlock();
    const std::string path = pc_file_host_path(name);
    bool flocked = flock_folder(pc_file_folder_of(path));
    bool filed = take_lock_file(path + ".lock");
    return flocked || filed;
}

// The lock file goes first, while the flock still keeps the others waiting.
void pc_file_unlock() {
    if (held.file_fd >= 0) {
        struct stat mine, now;
        if (fstat(held.file_fd, &mine) == 0 && lstat(held.file.c_str(), &now) == 0 && mine.st_dev == now.st_dev &&
            mine.st_ino == now.st_ino)
            unlink(held.file.c_str());
        close(held.file_fd);
    }
    if (held.folder_fd >= 0) close(held.folder_fd);
    held = HeldLock{};
}
